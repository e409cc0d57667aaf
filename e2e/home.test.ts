// The home summary through the real program against a freshly seeded local
// stack: its blocks fill from the server, a new entry shows among the latest,
// and a row leads to its customer.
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

describe('home', () => {
	it('shows the season’s figures and the latest entries, which lead to their customer', async () => {
		await open(browser, '/');
		await byText(browser, 'Panel', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		for (const block of ['home-summary', 'home-activity', 'home-custody', 'home-balances']) {
			await browser.$(`[data-testid="${block}"]`).waitForDisplayed({ timeout: TIMEOUT });
		}
		const row = browser.$('[data-testid="recent-row"][data-href^="/customers/"]');
		await row.waitForDisplayed({ timeout: TIMEOUT });
		const href = String(await row.getAttribute('data-href'));
		await row.scrollIntoView();
		await row.$('td').click();
		await waitForPath(browser, href);
		assert.equal(await where(browser), href);
	});
});
