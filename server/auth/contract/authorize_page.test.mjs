// The web sign-in page in a real browser: the form, the redirect to the
// program's loopback callback (allowed by the page's CSP), and "Vazgeç".
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { demoPassword, launchBrowser, pkce, startStack } from './harness.mjs';

let stack;
let browser;
let callback;
let received;

describe('authorize page in the browser', () => {
	before(async () => {
		stack = await startStack();
		browser = await launchBrowser(stack);
		// Stands in for the program's loopback listener.
		callback = createServer((req, res) => {
			// Only the callback counts: the browser may still ask for an earlier page's favicon.
			const url = new URL(req.url, 'http://127.0.0.1');
			if (url.pathname === '/callback') received?.(url);
			// Like the program's listener: one request per connection.
			res
				.writeHead(200, { 'content-type': 'text/html; charset=utf-8', connection: 'close' })
				.end('<p>Tamam</p>');
		});
		await new Promise((r) => callback.listen(0, '127.0.0.1', r));
	});

	after(async () => {
		callback?.close();
		await browser?.close();
		await stack?.stop();
	});

	async function openAuthorize() {
		const attempt = pkce();
		const page = await browser.context.newPage();
		const port = callback.address().port;
		await page.goto(
			`http://127.0.0.1:${stack.ports.web}/desktop/authorize?port=${port}&state=${attempt.state}&code_challenge=${attempt.challenge}`
		);
		const callbackArrived = new Promise((resolve) => (received = resolve));
		// A callback that never comes fails with where the browser stands.
		const arrived = Promise.race([
			callbackArrived,
			new Promise((_, reject) =>
				setTimeout(
					() => reject(new Error(`no callback; the page is at ${page.url()}`)),
					30_000
				).unref()
			)
		]);
		arrived.catch(() => {}); // tests that expect no callback never wait for it
		return { page, attempt, arrived };
	}

	test('signing in sends the browser to the loopback callback with a code and the state', async () => {
		const { page, attempt, arrived } = await openAuthorize();
		await page.fill('#email', 'mehmet@ledgora.test');
		await page.fill('#password', demoPassword);
		await page.click('button[value="sign_in"]');
		const url = await arrived;
		assert.equal(url.pathname, '/callback');
		assert.equal(url.searchParams.get('state'), attempt.state);
		assert.match(url.searchParams.get('code'), /^[A-Za-z0-9_-]{43}$/);
		const exchange = await fetch(
			`http://127.0.0.1:${stack.ports.api}/api/v1/desktop-auth/tickets`,
			{
				method: 'POST',
				headers: { 'content-type': 'application/json' },
				body: JSON.stringify({ code: url.searchParams.get('code'), codeVerifier: attempt.verifier })
			}
		);
		assert.equal(exchange.status, 200);
		await page.close();
	});

	test('a wrong password keeps the user on the page with a Turkish message', async () => {
		const { page } = await openAuthorize();
		await page.fill('#email', 'mehmet@ledgora.test');
		await page.fill('#password', 'yanlış');
		await page.click('button[value="sign_in"]');
		await page.waitForSelector('[role="alert"]');
		assert.equal(await page.textContent('[role="alert"]'), 'E-posta veya şifre yanlış.');
		assert.equal(await page.inputValue('#email'), 'mehmet@ledgora.test');
		await page.close();
	});

	test('"Vazgeç" reports access_denied with the state', async () => {
		const { page, attempt, arrived } = await openAuthorize();
		await page.click('button[value="cancel"]');
		const url = await arrived;
		assert.equal(url.searchParams.get('error'), 'access_denied');
		assert.equal(url.searchParams.get('state'), attempt.state);
		assert.equal(url.searchParams.get('code'), null);
		await page.close();
	});
});
