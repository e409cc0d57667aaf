// The real program under Xvfb, driven through WebKitWebDriver: start page,
// serving rule, window geometry and the command bridge's permissions.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { APP_ORIGIN, invokeInPage, startApp, type RunningApp } from './support/app.ts';

let app: RunningApp;
let browser: WebdriverIO.Browser;

before(async () => {
	app = await startApp();
	browser = app.browser;
});

after(async () => {
	await app?.stop();
});

/** GET on the app's own origin from inside the page. */
function fetchInPage(path: string): Promise<{ status: number; body: string }> {
	return browser.execute((path: string) => {
		const xhr = new XMLHttpRequest();
		xhr.open('GET', path, false);
		xhr.send();
		return { status: xhr.status, body: xhr.responseText };
	}, path);
}

async function rootPageShown(): Promise<void> {
	await browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
}

describe('start page', () => {
	it('shows the splash first and gives way to the root page', async () => {
		const start = await fetchInPage('/');
		assert.equal(start.status, 200);
		assert.match(start.body, /<div id="splash"[^>]*>[\s\S]*Ledgora yükleniyor…/);

		await rootPageShown();
		assert.equal(await browser.$('#splash').isExisting(), false);
		// Whichever page the router lands on, the window carries the product name.
		assert.match(await browser.getTitle(), /^(.+ · )?Ledgora$/);
	});

	it('answers the start page for a deep route and for a missing file', async () => {
		const index = await fetchInPage('/index.html');
		for (const path of ['/customers/42', '/favicon.ico', '/_app/missing.js.map']) {
			const answer = await fetchInPage(path);
			assert.equal(answer.status, 200, path);
			assert.equal(answer.body, index.body, path);
			// Loaded as a page it is HTML, and the UI's router takes over.
			await browser.url(`${APP_ORIGIN}${path}`);
			assert.equal(await browser.execute(() => document.contentType), 'text/html', path);
			assert.equal(await browser.execute(() => document.documentElement.lang), 'tr', path);
		}
		await browser.url(`${APP_ORIGIN}/`);
		await rootPageShown();
	});

	it('keeps a deep route across a reload', async () => {
		await browser.url(`${APP_ORIGIN}/customers/42?tab=statement`);
		await browser.refresh();
		const where = await browser.execute(() => location.pathname + location.search);
		assert.equal(where, '/customers/42?tab=statement');
		assert.equal(await browser.execute(() => document.documentElement.lang), 'tr');
		await browser.url(`${APP_ORIGIN}/`);
		await rootPageShown();
	});
});

describe('main window', () => {
	it('opens centred with a 1280×800 page area', async () => {
		const inner = await browser.execute(() => [window.innerWidth, window.innerHeight]);
		assert.deepEqual(inner, [1280, 800]);
		assert.deepEqual(await invokeInPage(browser, 'window_inner_size'), {
			ok: true,
			value: { width: 1280, height: 800 }
		});
		const rect = await browser.getWindowRect();
		const screen = await browser.execute(() => [window.screen.width, window.screen.height]);
		assert.ok(Math.abs(rect.x - (screen[0] - rect.width) / 2) <= 1, `x ${rect.x}`);
		assert.ok(Math.abs(rect.y - (screen[1] - rect.height) / 2) <= 1, `y ${rect.y}`);
		assert.deepEqual(await invokeInPage(browser, 'window_title'), { ok: true, value: 'Ledgora' });
	});

	it('cannot be made smaller than 940×640', async () => {
		await browser.setWindowRect(null, null, 600, 400);
		await browser.waitUntil(async () => (await browser.execute(() => window.innerWidth)) < 1280, {
			timeout: 5_000
		});
		const inner = await browser.execute(() => [window.innerWidth, window.innerHeight]);
		assert.deepEqual(inner, [940, 640]);
		await browser.setWindowRect(null, null, 1500, 1000);
		await browser.waitUntil(async () => (await browser.execute(() => window.innerWidth)) === 1500, {
			timeout: 5_000,
			timeoutMsg: 'the window did not grow again'
		});
	});
});

describe('command bridge', () => {
	it('runs granted commands', async () => {
		const version = await invokeInPage(browser, 'app_version');
		assert.ok(version.ok && /^\d+\.\d+\.\d+/.test(String(version.value)), JSON.stringify(version));
		assert.deepEqual(await invokeInPage(browser, 'app_name'), { ok: true, value: 'Ledgora' });
	});

	it('delivers an emitted event to a listener with its payload', async () => {
		const handler = await browser.execute(() => {
			const w = window as unknown as {
				__events: unknown[];
				__LEDGORA__: { callback(fn: (e: unknown) => void): number };
			};
			w.__events = [];
			return w.__LEDGORA__.callback((e) => w.__events.push(e));
		});
		const listened = await invokeInPage(browser, 'event_listen', {
			event: 'e2e-ping',
			target: 'any',
			handler
		});
		assert.equal(listened.ok, true);
		await invokeInPage(browser, 'event_emit', {
			event: 'e2e-ping',
			payload: { n: 1, text: 'çğış' }
		});
		await browser.waitUntil(
			async () =>
				(await browser.execute(
					() =>
						(window as unknown as { __events: { event: string; payload: unknown }[] }).__events
							.length
				)) > 0,
			{
				timeout: 5_000
			}
		);
		const [event] = await browser.execute(
			() => (window as unknown as { __events: { event: string; payload: unknown }[] }).__events
		);
		assert.deepEqual(event, {
			event: 'e2e-ping',
			id: listened.ok ? listened.value : -1,
			payload: { n: 1, text: 'çğış' }
		});
	});

	const refusals: [string, string, Record<string, unknown>, string][] = [
		[
			'an unknown command',
			'fs_read_file',
			{ path: '/etc/passwd' },
			'command fs_read_file not found'
		],
		[
			'a missing argument',
			'secret_set',
			{ key: 'clerk-client-token' },
			'invalid args for command secret_set: missing key value'
		],
		[
			'a wrong argument type',
			'secret_get',
			{ key: 7 },
			'invalid args for command secret_get: key must be a string'
		],
		[
			'a file: URL',
			'opener_open_url',
			{ url: 'file:///etc/passwd' },
			'url not allowed by the opener scope: file:///etc/passwd'
		],
		[
			'ending the process',
			'process_exit',
			{ code: 0 },
			'command process_exit not allowed by the permission set'
		]
	];
	for (const [what, cmd, args, text] of refusals) {
		it(`refuses ${what} with the bridge's text`, async () => {
			assert.deepEqual(await invokeInPage(browser, cmd, args), { ok: false, error: text });
		});
	}

	it('refuses a message that bypasses the bridge script', async () => {
		await browser.execute(() => {
			const w = window as unknown as {
				__bypass: unknown;
				webkit: {
					messageHandlers: { ledgora: { postMessage(message: string): Promise<unknown> } };
				};
			};
			w.__bypass = null;
			w.webkit.messageHandlers.ledgora
				.postMessage(JSON.stringify({ cmd: 'app_version', args: {} }))
				.then(
					(v: unknown) => (w.__bypass = ['ok', v]),
					(e: unknown) => (w.__bypass = ['error', String(e)])
				);
		});
		await browser.waitUntil(
			async () =>
				(await browser.execute(
					() => (window as unknown as { __bypass: unknown[] | null }).__bypass
				)) !== null,
			{
				timeout: 5_000
			}
		);
		const outcome = await browser.execute(
			() => (window as unknown as { __bypass: [string, string] | null }).__bypass
		);
		assert.ok(outcome);
		assert.equal(outcome[0], 'error');
		assert.match(outcome[1], /command app_version not allowed outside the main frame/);
	});
});
