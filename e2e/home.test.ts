// The home summary through the real program against a freshly seeded local
// stack: its blocks fill from the server, a new entry shows among the latest,
// and a row leads to its customer.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, byText, open, waitForPath, where } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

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
