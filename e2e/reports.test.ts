// The reports page through the real program against a freshly seeded local
// stack: every block fills from the server and the step is kept in the address.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, byText, open, where } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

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
