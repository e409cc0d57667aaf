// The sign-in hand-back through the real window: the page asks for a
// loopback port, a browser-like client calls back, and the page receives
// `auth-callback` with the query exactly as sent. Also the secret commands
// through the real bridge and keyring.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer, type Server } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { invokeInPage, startApp, type RunningApp } from './support/app.ts';

let app: RunningApp;
let browser: WebdriverIO.Browser;

before(async () => {
	app = await startApp();
	browser = app.browser;
});

after(async () => {
	await app?.stop();
});

/** GET from outside the program, as the system browser would. */
function browserGet(port: number, path: string): Promise<{ status: number; body: string }> {
	return new Promise((resolve, reject) => {
		const req = request({ host: '127.0.0.1', port, path, method: 'GET' }, (res) => {
			const chunks: Buffer[] = [];
			res.on('data', (chunk: Buffer) => chunks.push(chunk));
			res.on('end', () =>
				resolve({ status: res.statusCode ?? 0, body: Buffer.concat(chunks).toString('utf8') })
			);
		});
		req.on('error', reject);
		req.end();
	});
}

describe('auth_callback_listen', () => {
	it('hands the callback query to the page as auth-callback', async () => {
		const handler = await browser.execute(() => {
			const w = window as unknown as {
				__callbacks: unknown[];
				__LEDGORA__: { callback(fn: (e: unknown) => void): number };
			};
			w.__callbacks = [];
			return w.__LEDGORA__.callback((e) => w.__callbacks.push(e));
		});
		const listened = await invokeInPage(browser, 'event_listen', {
			event: 'auth-callback',
			target: 'any',
			handler
		});
		assert.equal(listened.ok, true, JSON.stringify(listened));

		const first = await invokeInPage(browser, 'auth_callback_listen');
		const second = await invokeInPage(browser, 'auth_callback_listen');
		assert.ok(first.ok && second.ok, JSON.stringify([first, second]));
		const port = Number(first.value);
		assert.ok(port > 0 && port < 65536 && port !== Number(second.value));

		const favicon = await browserGet(port, '/favicon.ico');
		assert.equal(favicon.status, 404);

		const query = 'code=Q2%2Bx_9&state=s-%C3%A7%20z&code=2';
		const answer = await browserGet(port, `/callback?${query}`);
		assert.equal(answer.status, 200);
		assert.match(answer.body, /<h1 style="font-size:20px">Giriş tamamlandı<\/h1>/);

		await browser.waitUntil(
			async () =>
				(await browser.execute(
					() =>
						(window as unknown as { __callbacks: { event: string; payload: unknown }[] })
							.__callbacks.length
				)) > 0,
			{ timeout: 10_000, timeoutMsg: 'auth-callback did not arrive' }
		);
		const events = await browser.execute(
			() =>
				(window as unknown as { __callbacks: { event: string; payload: unknown }[] }).__callbacks
		);
		assert.equal(events.length, 1);
		assert.equal(events[0].event, 'auth-callback');
		assert.equal(events[0].payload, query);
	});
});

/**
 * An HTTPS server on 127.0.0.1 whose certificate the local CA of scripts/setup
 * signed, standing in for the local stack's authentication service.
 */
async function localCaServer(handler: Parameters<typeof createServer>[1]): Promise<Server> {
	const ca = join(import.meta.dirname, '..', '.local', 'ca');
	const dir = mkdtempSync(join(tmpdir(), 'e2e-tls-'));
	try {
		const run = (...args: string[]) => execFileSync('openssl', args, { cwd: dir, stdio: 'pipe' });
		run(
			'req',
			'-newkey',
			'ec',
			'-pkeyopt',
			'ec_paramgen_curve:P-256',
			'-nodes',
			'-keyout',
			'key.pem',
			'-subj',
			'/CN=127.0.0.1',
			'-out',
			'req.pem'
		);
		writeFileSync(join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1\n');
		run(
			'x509',
			'-req',
			'-in',
			'req.pem',
			'-CA',
			join(ca, 'ca.pem'),
			'-CAkey',
			join(ca, 'ca.key'),
			'-CAcreateserial',
			'-CAserial',
			join(dir, 'ca.srl'),
			'-days',
			'1',
			'-extfile',
			'ext.cnf',
			'-out',
			'cert.pem'
		);
		const server = createServer(
			{ key: readFileSync(join(dir, 'key.pem')), cert: readFileSync(join(dir, 'cert.pem')) },
			handler
		);
		server.listen(0, '127.0.0.1');
		await once(server, 'listening');
		return server;
	} finally {
		rmSync(dir, { recursive: true, force: true });
	}
}

describe('clerk_fetch', () => {
	it('relays to a server of the local CA and hands back the whole response', async () => {
		const seen: {
			method?: string;
			url?: string;
			headers?: Record<string, unknown>;
			body?: string;
		} = {};
		const server = await localCaServer((req, res) => {
			const chunks: Buffer[] = [];
			req.on('data', (c: Buffer) => chunks.push(c));
			req.on('end', () => {
				Object.assign(seen, {
					method: req.method,
					url: req.url,
					headers: req.headers,
					body: Buffer.concat(chunks).toString('utf8')
				});
				res.writeHead(401, [
					'Authorization',
					'new-client-token',
					'Set-Cookie',
					'__client=a',
					'Set-Cookie',
					'__session=b',
					'Content-Type',
					'application/json'
				]);
				res.end('{"errors":[{"code":"authentication_invalid","message":"Şifre"}]}');
			});
		});
		try {
			const port = (server.address() as { port: number }).port;
			const url = `https://127.0.0.1:${port}/v1/client/sign_ins?_is_native=1`;
			const outcome = await invokeInPage(browser, 'clerk_fetch', {
				request: {
					url,
					method: 'POST',
					headers: [
						['authorization', 'old-client-token'],
						['content-type', 'application/x-www-form-urlencoded'],
						['origin', 'ledgora://localhost']
					],
					body: [...Buffer.from('strategy=ticket&ticket=t')]
				}
			});
			assert.equal(outcome.ok, true, JSON.stringify(outcome));
			const response = (outcome as { value: { status: number; headers: string[][]; body: string } })
				.value;
			assert.equal(response.status, 401);
			assert.deepEqual(
				response.headers.filter(([name]) => name === 'authorization' || name === 'set-cookie'),
				[
					['authorization', 'new-client-token'],
					['set-cookie', '__client=a'],
					['set-cookie', '__session=b']
				]
			);
			assert.equal(
				response.body,
				'{"errors":[{"code":"authentication_invalid","message":"Şifre"}]}'
			);
			assert.equal(seen.method, 'POST');
			assert.equal(seen.url, '/v1/client/sign_ins?_is_native=1');
			assert.equal(seen.headers?.authorization, 'old-client-token');
			assert.equal(seen.headers?.origin, undefined);
			assert.equal(seen.body, 'strategy=ticket&ticket=t');
		} finally {
			server.close();
		}
	});

	it('refuses what is not a Frontend-API request with its text', async () => {
		const request = { url: 'http://127.0.0.1:8781/v1/client', method: 'GET', headers: [] };
		assert.deepEqual(await invokeInPage(browser, 'clerk_fetch', { request }), {
			ok: false,
			error: 'not a Clerk Frontend API URL: http://127.0.0.1:8781/v1/client'
		});
		const badByte = await invokeInPage(browser, 'clerk_fetch', {
			request: {
				...request,
				url: 'https://127.0.0.1:8781/v1/client',
				method: 'POST',
				body: [1, 256]
			}
		});
		assert.equal(badByte.ok, false);
	});
});

describe('secret commands', () => {
	it('keep the client token in the keyring and refuse other keys', async () => {
		const key = 'clerk-client-token';
		assert.deepEqual(await invokeInPage(browser, 'secret_delete', { key }), {
			ok: true,
			value: null
		});
		assert.deepEqual(await invokeInPage(browser, 'secret_get', { key }), { ok: true, value: null });
		assert.deepEqual(await invokeInPage(browser, 'secret_set', { key, value: 'tok-ş' }), {
			ok: true,
			value: null
		});
		assert.deepEqual(await invokeInPage(browser, 'secret_get', { key }), {
			ok: true,
			value: 'tok-ş'
		});

		// Refused by the bridge before the command runs: the stored token stays.
		const missingValue = await invokeInPage(browser, 'secret_set', { key });
		assert.equal(missingValue.ok, false);
		assert.deepEqual(await invokeInPage(browser, 'secret_get', { key: 'Clerk-Client-Token' }), {
			ok: false,
			error: 'secret `Clerk-Client-Token` is not accessible from the UI'
		});
		assert.deepEqual(await invokeInPage(browser, 'secret_get', { key }), {
			ok: true,
			value: 'tok-ş'
		});
		await invokeInPage(browser, 'secret_delete', { key });
	});
});
