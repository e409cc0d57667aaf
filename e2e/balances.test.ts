// The balances screen through the real program against a freshly seeded local
// stack: both views, the name filter and the spreadsheet of the current view.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import ExcelJS from 'exceljs';
import { TIMEOUT, byText, clickText, open, waitForPath } from './support/session-app.ts';
import { savedDownload, signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

/** The lines shown, with the rank and name as printed. */
function lines(): Promise<string[]> {
	return browser.execute(() =>
		[...document.querySelectorAll('[data-testid="balance-line"]')].map((l) =>
			(l.textContent ?? '').replace(/\s+/g, ' ').trim()
		)
	);
}

describe('balances', () => {
	it('shows who owes whom in money and filters by name, keeping ranks', async () => {
		await open(browser, '/balances');
		await byText(browser, 'Borç / Alacak', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
		const all = await lines();
		assert.ok(all.length > 1, 'fewer than two balance lines');

		// The last line's name, typed in lower case, leaves that line with its rank.
		const last = all[all.length - 1];
		const [, rank, name] = /^(\d+)\s*(.+?)\s*[-\d.,]+ ₺$/.exec(last) ?? [];
		assert.ok(name, `unexpected line "${last}"`);
		const search = browser.$('[aria-label="İsim ara"]');
		await search.addValue(name.toLocaleLowerCase('tr-TR'));
		await browser.waitUntil(
			async () => {
				const shown = await lines();
				return (
					shown.length >= 1 &&
					shown.every((l) => l.toLocaleLowerCase('tr-TR').includes(name.toLocaleLowerCase('tr-TR')))
				);
			},
			{ timeout: TIMEOUT, timeoutMsg: 'the filter did not narrow the lists' }
		);
		assert.ok(
			(await lines()).some((l) =>
				l.replace(/\s/g, '').startsWith(`${rank}${name.replace(/\s/g, '')}`)
			),
			'the rank changed'
		);
	});

	it('switches to the nut view in the address and exports it', async () => {
		await clickText(browser, 'Fındık', '*[@role="tab"]//*');
		await waitForPath(browser, '/balances?view=hazelnut');
		await byText(browser, 'Depodaki fındık').waitForDisplayed({ timeout: TIMEOUT });

		const path = await savedDownload(browser, /^borc-alacak-findik-/, () =>
			clickText(browser, 'Excel', 'button')
		);
		const book = new ExcelJS.Workbook();
		await book.xlsx.readFile(path);
		const sheet = book.worksheets[0];
		assert.equal(sheet.name, 'Fındık');
		assert.deepEqual((sheet.getRow(1).values as unknown[]).slice(1), [
			'Taraf',
			'Müşteri / Firma',
			'Tür',
			'Tutar (kg)'
		]);
		assert.ok(sheet.rowCount > 1, 'no lines exported');
	});
});
