// The UI lives in the only window: nothing sends it away. A click on a link
// elsewhere opens the system browser; a script's navigation elsewhere is refused.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';
import { APP_ORIGIN, startApp, type RunningApp } from './support/app.ts';
import { installUrlHandler, type UrlHandler } from './support/url_handler.ts';

let app: RunningApp;
let browser: WebdriverIO.Browser;
let handler: UrlHandler;

before(async () => {
	handler = installUrlHandler(['http', 'https', 'mailto']);
	app = await startApp();
	browser = app.browser;
	await browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
});

after(async () => {
	await app?.stop();
});

/** The window's address stays on the app for `ms`, checked every 100 ms. */
async function staysOnTheApp(ms: number): Promise<void> {
	const until = Date.now() + ms;
	while (Date.now() < until) {
		const url = await browser.getUrl();
		assert.ok(url.startsWith(`${APP_ORIGIN}/`), `the window went to ${url}`);
		await browser.pause(100);
	}
}

it('refuses a script sending the window to a remote address', async () => {
	for (const way of ['assign', 'replace', 'open']) {
		// Out of a timer, so no click of the driver counts as the user's.
		await browser.execute((way: string) => {
			setTimeout(() => {
				if (way === 'assign') location.href = 'https://ledgora.example/baska-yer';
				else if (way === 'replace') location.replace('http://127.0.0.1:8782/desktop/authorize');
				else window.open('https://ledgora.example/acilir-pencere');
			}, 0);
		}, way);
		await staysOnTheApp(1500);
	}
	assert.deepEqual(handler.opened(), []);
	assert.equal(await browser.$('[data-testid="root-page"]').isDisplayed(), true);
});

it('opens a clicked link elsewhere in the browser and stays', async () => {
	await browser.execute(() => {
		const link = document.createElement('a');
		link.href = 'https://ledgora.example/yardim';
		link.textContent = 'Yardım';
		link.id = 'e2e-help-link';
		document.body.prepend(link);
	});
	await browser.$('#e2e-help-link').click();
	await browser.waitUntil(async () => handler.opened().length === 1, {
		timeout: 10_000,
		timeoutMsg: `opened: ${handler.opened().join(', ')}`
	});
	assert.deepEqual(handler.opened(), ['https://ledgora.example/yardim']);
	await staysOnTheApp(500);
});
