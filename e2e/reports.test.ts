// The reports page through the real program against a freshly seeded local
// stack: every block fills from the server and the step is kept in the address.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';
import {
	TIMEOUT,
	byText,
	frameShown,
	open,
	signInAs,
	waitForPath,
	where
} from './support/session-app.ts';
import { registerTestBrowser } from './support/session-browser-plan.ts';
import { DEMO_USERS, startStack, type Stack } from './support/session-stack.ts';

let stack: Stack;
let app: RunningApp;
let browser: WebdriverIO.Browser;

before(async () => {
	registerTestBrowser();
	stack = await startStack();
	app = await startApp();
	browser = app.browser;
	await waitForPath(browser, /^\/sign-in/);
	await signInAs(browser, DEMO_USERS.admin.email);
	await frameShown(browser);
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
});

describe('reports', () => {
	it('fills every block and keeps the chosen step in the address', async () => {
		await open(browser, '/reports');
		await byText(browser, 'Raporlar', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		for (const block of [
			'report-activity',
			'report-positions',
			'report-yields',
			'report-ranking'
		]) {
			await browser.$(`[data-testid="${block}"]`).waitForDisplayed({ timeout: TIMEOUT });
		}
		await browser.$('[data-testid="ranked-item"]').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('[data-testid="season-row"]').waitForDisplayed({ timeout: TIMEOUT });
		// No block shows an error text.
		const errors = await browser.$$('[data-testid^="report-"] .text-destructive');
		assert.equal(await errors.length, 0);

		await browser.$('//*[@aria-label="Adım"]//button[normalize-space(.)="Aylık"]').click();
		await browser.waitUntil(async () => /[?&]bucket=month\b/.test(await where(browser)), {
			timeout: TIMEOUT,
			timeoutMsg: 'the step never reached the address'
		});
	});
});
