// The URL opener hands http(s), mailto and tel URLs to the system's default
// handler and nothing else.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { invokeInPage, startApp, type RunningApp } from './support/app.ts';
import { installUrlHandler, type UrlHandler } from './support/url_handler.ts';

let app: RunningApp;
let handler: UrlHandler;

before(async () => {
	handler = installUrlHandler(['http', 'https', 'mailto', 'tel', 'file']);
	app = await startApp();
});

after(async () => {
	await app?.stop();
});

it('opens web, mail and phone links in the default handler', async () => {
	const urls = [
		'https://ledgora.example/yardim?konu=giriş',
		'http://127.0.0.1:8782/desktop/authorize?port=1&state=s',
		'mailto:destek@ledgora.example',
		'tel:+905551112233'
	];
	for (const url of urls) {
		assert.deepEqual(await invokeInPage(app.browser, 'opener_open_url', { url }), {
			ok: true,
			value: null
		});
	}
	await app.browser.waitUntil(async () => handler.opened().length === urls.length, {
		timeout: 10_000,
		timeoutMsg: `opened: ${handler.opened().join(', ')}`
	});
	assert.deepEqual(handler.opened().sort(), [...urls].sort());
});

it('refuses file and script URLs before any handler is asked', async () => {
	for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'FILE:///etc/hosts']) {
		const outcome = await invokeInPage(app.browser, 'opener_open_url', { url });
		assert.deepEqual(outcome, { ok: false, error: `url not allowed by the opener scope: ${url}` });
	}
});
