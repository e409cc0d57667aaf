// Test harness of the contract suite: a freshly seeded ledgora-server on free
// ports, the browser sign-in flow that yields sign-in tickets, and a Chromium
// page that runs the pinned auth client library against the auth listener.
import { spawn, spawnSync } from 'node:child_process';
import { createHash, randomBytes, X509Certificate } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const root = new URL('../../../', import.meta.url).pathname;
export const serverBinary =
	process.env.LEDGORA_SERVER ?? join(root, 'out', 'server', 'ledgora-server');
export const demoPassword = 'Findik.2024';

const b64url = (buf) => buf.toString('base64url');

/** Seeds a demo instance in a temp dir and serves it on free ports. */
export async function startStack(extraArgs = []) {
	const data = mkdtempSync(join(tmpdir(), 'ledgora-contract-'));
	const seeded = spawnSync(serverBinary, ['seed', '--demo', '--data', data], { encoding: 'utf8' });
	if (seeded.status !== 0) throw new Error(`seed failed: ${seeded.stderr}`);
	const child = spawn(
		serverBinary,
		[
			'serve',
			'--data',
			data,
			'--api-port',
			'0',
			'--auth-port',
			'0',
			'--web-port',
			'0',
			'--updates-port',
			'0',
			...extraArgs
		],
		{ stdio: ['ignore', 'pipe', 'pipe'] }
	);
	const log = [];
	createInterface({ input: child.stderr }).on('line', (l) => log.push(l));
	const ready = await new Promise((resolve, reject) => {
		const lines = createInterface({ input: child.stdout });
		lines.once('line', (l) => resolve(JSON.parse(l)));
		child.once('exit', (code) => reject(new Error(`server exited ${code}: ${log.join('\n')}`)));
	});
	return {
		data,
		ports: ready,
		log,
		authUrl: `https://127.0.0.1:${ready.auth}`,
		publishableKey: 'pk_test_' + Buffer.from(`127.0.0.1:${ready.auth}$`).toString('base64'),
		async stop() {
			const exited = new Promise((r) => child.once('exit', r));
			child.kill('SIGTERM');
			const code = await exited;
			if (process.env.LEDGORA_CONTRACT_LOG) process.stderr.write(log.join('\n') + '\n');
			rmSync(data, { recursive: true, force: true });
			return code;
		}
	};
}

/** The desktop program's PKCE values for one attempt. */
export function pkce() {
	const verifier = b64url(randomBytes(48));
	return {
		state: b64url(randomBytes(24)),
		verifier,
		challenge: b64url(createHash('sha256').update(verifier).digest())
	};
}

/** Signs in on the authorize page like a user and exchanges the code at the api. */
export async function ticketFor(stack, email, password = demoPassword) {
	const { state, verifier, challenge } = pkce();
	const form = new URLSearchParams({
		port: '54321',
		state,
		code_challenge: challenge,
		email,
		password,
		action: 'sign_in'
	});
	const res = await fetch(`http://127.0.0.1:${stack.ports.web}/desktop/authorize`, {
		method: 'POST',
		body: form,
		redirect: 'manual'
	});
	if (res.status !== 303) throw new Error(`authorize answered ${res.status}`);
	const callback = new URL(res.headers.get('location'));
	if (callback.searchParams.get('state') !== state) throw new Error('state not echoed');
	const exchange = await fetch(`http://127.0.0.1:${stack.ports.api}/api/v1/desktop-auth/tickets`, {
		method: 'POST',
		headers: { 'content-type': 'application/json' },
		body: JSON.stringify({ code: callback.searchParams.get('code'), codeVerifier: verifier })
	});
	const body = await exchange.json();
	if (exchange.status !== 200)
		throw new Error(`exchange answered ${exchange.status}: ${JSON.stringify(body)}`);
	return body.data;
}

/** Latest code sent to `email` for `purpose`, from the stack's outbox. */
export function lastCode(stack, email, purpose) {
	const lines = readFileSync(join(stack.data, 'outbox.jsonl'), 'utf8').trim().split('\n');
	const found = lines
		.map((l) => JSON.parse(l))
		.filter((m) => m.to === email && m.purpose === purpose);
	return found.at(-1)?.code;
}

const pageHtml = `<!doctype html><meta charset="utf-8"><title>contract</title>
<script type="module">
import { Clerk } from '/clerk/clerk.no-rhc.mjs';
// Same wiring as the program's client-token store: no cookies, _is_native=1,
// the stored client token in authorization, a new one stored when answered.
window.startClerk = async (publishableKey) => {
  const clerk = new Clerk(publishableKey);
  clerk.__internal_onBeforeRequest(async (request) => {
    request.credentials = 'omit';
    request.url.searchParams.set('_is_native', '1');
    request.headers.set('authorization', localStorage.getItem('clerk-client-token') ?? '');
  });
  clerk.__internal_onAfterResponse(async (_request, response) => {
    const token = response?.headers?.get('authorization');
    if (token) localStorage.setItem('clerk-client-token', token);
  });
  // Navigation stays in this page, as the program's router would keep it.
  await clerk.load({ standardBrowser: false, telemetry: false, routerPush: () => {}, routerReplace: () => {} });
  window.clerk = clerk;
  return true;
};
// Like the program's withReverification, answering with the password.
window.withReverification = async (action, password) => {
  try {
    return await action();
  } catch (e) {
    if (!(e?.errors ?? []).some((x) => x.code === 'session_reverification_required')) throw e;
    await window.clerk.session.startVerification({ level: 'first_factor' });
    await window.clerk.session.attemptFirstFactorVerification({ strategy: 'password', password });
    return action();
  }
};
window.errorOf = (e) => ({ message: String(e?.message ?? e), codes: (e?.errors ?? []).map((x) => x.code),
  params: (e?.errors ?? []).map((x) => x.meta?.paramName ?? null), status: e?.status ?? null });
</script>`;

const clerkDist = join(root, 'node_modules', '@clerk', 'clerk-js', 'dist');

/** Serves the test page and the pinned library from a loopback origin. */
export async function startPageServer() {
	const server = createServer((req, res) => {
		const url = new URL(req.url, 'http://127.0.0.1');
		if (url.pathname === '/') {
			res.writeHead(200, { 'content-type': 'text/html' }).end(pageHtml);
		} else if (/^\/clerk\/[\w.-]+\.m?js$/.test(url.pathname)) {
			const file = join(clerkDist, url.pathname.slice('/clerk/'.length));
			try {
				res.writeHead(200, { 'content-type': 'text/javascript' }).end(readFileSync(file));
			} catch {
				res.writeHead(404).end();
			}
		} else {
			res.writeHead(404).end();
		}
	});
	await new Promise((r) => server.listen(0, '127.0.0.1', r));
	return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

/** Chromium trusting exactly the stack's TLS leaf (by its key), nothing else relaxed. */
export async function launchBrowser(stack) {
	const pem = readFileSync(join(stack.data, 'tls', 'server.crt'), 'utf8');
	const spki = new X509Certificate(pem).publicKey.export({ type: 'spki', format: 'der' });
	const pin = createHash('sha256').update(spki).digest('base64');
	const userDataDir = mkdtempSync(join(tmpdir(), 'ledgora-chromium-'));
	const context = await chromium.launchPersistentContext(userDataDir, {
		executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
		headless: true,
		args: [
			'--no-sandbox',
			'--disable-gpu',
			'--no-first-run',
			'--disable-background-networking',
			'--disable-component-update',
			'--disable-sync',
			`--ignore-certificate-errors-spki-list=${pin}`
		],
		// Headless needs no desktop services; on a test session bus Chromium can
		// wait forever on the portals it starts there.
		env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' }
	});
	context.setDefaultTimeout(30_000);
	context.setDefaultNavigationTimeout(30_000);
	return {
		context,
		async close() {
			await context.close();
			rmSync(userDataDir, { recursive: true, force: true });
		}
	};
}
