// The sign-in hand-back through the real window: the page asks for a
// loopback port, a browser-like client calls back, and the page receives
// `auth-callback` with the query exactly as sent. Also the secret commands
// through the real bridge and keyring.
import assert from 'node:assert/strict';
import { request } from 'node:http';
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
			async () => (await browser.execute(() => (window as any).__callbacks.length)) > 0,
			{ timeout: 10_000, timeoutMsg: 'auth-callback did not arrive' }
		);
		const events = await browser.execute(() => (window as any).__callbacks);
		assert.equal(events.length, 1);
		assert.equal(events[0].event, 'auth-callback');
		assert.equal(events[0].payload, query);
	});
});

describe('clerk_fetch', () => {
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
