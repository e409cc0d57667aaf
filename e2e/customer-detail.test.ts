// A customer's page through the real program against a freshly seeded local
// stack: the quick entry row, editing and deleting a statement line, the
// statement export, and deleting the customer.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import ExcelJS from 'exceljs';
import { TIMEOUT, byText, clickText, open, waitForPath, where } from './support/session-app.ts';
import { dialogText, savedDownload, signedInFile, toast } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
let growerPath = '';
let growerName = '';
signedInFile((started) => (browser = started));

async function fill(id: string, text: string): Promise<void> {
	const input = browser.$(`[id="${id}"]`);
	await input.waitForDisplayed({ timeout: TIMEOUT });
	await input.click();
	await input.clearValue();
	await input.addValue(text);
}

/** Statement rows shown, newest first. */
function statementRows(): Promise<{ id: string; kind: string; text: string }[]> {
	return browser.execute(() =>
		[...document.querySelectorAll('[data-testid="statement-row"]')].map((row) => ({
			id: row.getAttribute('data-entry-id') ?? '',
			kind: row.getAttribute('data-kind') ?? '',
			text: (row.textContent ?? '').replace(/\s+/g, ' ').trim()
		}))
	);
}

async function waitForTopRow(check: (text: string) => boolean, what: string): Promise<string> {
	let top = { id: '', kind: '', text: '' };
	await browser.waitUntil(
		async () => {
			[top] = await statementRows();
			return !!top && check(top.text);
		},
		{ timeout: TIMEOUT, timeoutMsg: `the newest line never showed ${what}: ${top?.text}` }
	);
	return top.id;
}

async function lineAction(entryId: string, item: string): Promise<void> {
	const button = browser.$(`[data-entry-id="${entryId}"] [aria-label="İşlem seçenekleri"]`);
	await button.waitForClickable({ timeout: TIMEOUT });
	await button.click();
	await clickText(browser, item, '*[@role="menuitem"]');
}

describe('a grower’s page', () => {
	it('opens from the journal on the deposits tab', async () => {
		await open(browser, '/transactions?type=deposit');
		const row = browser.$('[data-testid="journal-row"]');
		await row.waitForDisplayed({ timeout: TIMEOUT });
		growerName = String(await row.$('td:nth-child(2)').getProperty('textContent')).trim();
		await row.$('td').click();
		await waitForPath(browser, /^\/customers\/[^/?]+$/);
		growerPath = await where(browser);
		await byText(browser, growerName, 'h1').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('form[aria-label="Fındık Geldi kaydı"]').waitForDisplayed({ timeout: TIMEOUT });
	});

	it('refuses an empty quick deposit, then records one and is ready for the next', async () => {
		await browser.$('form[aria-label="Fındık Geldi kaydı"] button[type="submit"]').click();
		await browser
			.$('//*[@data-slot="quick-notice"][normalize-space(.)="Tartılan kiloyu yazın."]')
			.waitForDisplayed({ timeout: TIMEOUT });

		await fill('quick-gross', '500');
		await fill('quick-yield', '52');
		await browser
			.$('//*[@data-slot="quick-payable"][normalize-space(.)="520 kg (+20)"]')
			.waitForDisplayed({ timeout: TIMEOUT, timeoutMsg: 'no "520 kg (+20)" preview' });
		await browser.keys('Enter');
		await toast(browser, '520 kg fındık emanete alındı.');
		await waitForTopRow((t) => t.includes('520 kg'), '520 kg');
		assert.equal(await browser.$('#quick-gross').getValue(), '');
		await browser.waitUntil(
			() => browser.execute(() => document.activeElement?.id === 'quick-gross'),
			{ timeout: TIMEOUT, timeoutMsg: 'the focus did not return to "Kilo"' }
		);
	});

	it('edits the newest line in the entry dialog', async () => {
		const id = await waitForTopRow((t) => t.includes('520 kg'), '520 kg');
		await lineAction(id, 'Düzenle');
		assert.ok((await dialogText(browser)).includes('Fındık geldi — düzenle'));
		const label = browser.$('//*[@data-slot="dialog-content"]//label[normalize-space(.)="Kilo"]');
		const input = browser.$(`[id="${await label.getAttribute('for')}"]`);
		await input.click();
		await input.clearValue();
		await input.addValue('600');
		await clickText(browser, 'Değişiklikleri kaydet', 'button');
		await toast(browser, 'Fındık girişi güncellendi.');
		await waitForTopRow((t) => t.includes('624 kg'), '624 kg');
	});

	it('deletes the newest line after confirmation', async () => {
		const id = await waitForTopRow((t) => t.includes('624 kg'), '624 kg');
		await lineAction(id, 'Sil');
		const text = await dialogText(browser, '[role="alertdialog"]');
		assert.ok(text.includes('Bu kayıt silinsin mi?'), text);
		assert.ok(text.includes('Emanet ve bakiye buna göre yeniden hesaplanır.'), text);
		await clickText(browser, 'Sil', '*[@role="alertdialog"]//button');
		await toast(browser, 'Fındık geldi kaydı silindi.');
		await browser.waitUntil(async () => !(await statementRows()).some((r) => r.id === id), {
			timeout: TIMEOUT,
			timeoutMsg: 'the deleted line is still shown'
		});
	});

	it('exports the statement oldest first', async () => {
		await open(browser, `${growerPath}?tab=all`);
		await browser.$('[data-testid="statement-row"]').waitForDisplayed({ timeout: TIMEOUT });
		// Only the rows near the screen are drawn; the table tells how many lines it holds.
		const shown = Number(await browser.$('table[aria-rowcount]').getAttribute('aria-rowcount')) - 1;
		const path = await savedDownload(browser, /-hesap-ekstresi-/, async () => {
			await browser.$('[aria-label="Diğer seçenekler"]').click();
			await clickText(browser, 'Excel’e aktar', '*[@role="menuitem"]');
		});
		const book = new ExcelJS.Workbook();
		await book.xlsx.readFile(path);
		const sheet = book.getWorksheet('Hesap ekstresi');
		assert.ok(sheet, 'no "Hesap ekstresi" sheet');
		assert.equal(sheet.rowCount, shown + 1);
		const days = [];
		for (let r = 2; r <= sheet.rowCount; r++) days.push(String(sheet.getRow(r).getCell(1).value));
		assert.deepEqual(
			days.map((d) => new Date(d).getTime()),
			days.map((d) => new Date(d).getTime()).sort((a, b) => a - b),
			'not oldest first'
		);
	});
});

describe('a new customer', () => {
	it('is deleted from its page with the plain removal text', async () => {
		await open(browser, '/customers?new=1');
		await byText(browser, 'Yeni müşteri', '*[@data-slot="dialog-title"]').waitForDisplayed({
			timeout: TIMEOUT
		});
		const field = async (label: string) => {
			const l = browser.$(`//label[normalize-space(.)=${JSON.stringify(label)}]`);
			return browser.$(`[id="${await l.getAttribute('for')}"]`);
		};
		await (await field('Ad')).addValue('Silinecek');
		await (await field('Soyad')).addValue('Müşteri');
		await clickText(browser, 'Müşteriyi ekle', 'button');
		await toast(browser, 'Silinecek Müşteri eklendi.');
		await waitForPath(browser, /^\/customers\/[^/?]+$/);
		await byText(browser, 'Silinecek Müşteri', 'h1').waitForDisplayed({ timeout: TIMEOUT });

		await browser.$('[aria-label="Diğer seçenekler"]').click();
		await clickText(browser, 'Müşteriyi sil', '*[@role="menuitem"]');
		const text = await dialogText(browser, '[role="alertdialog"]');
		assert.ok(text.includes('Silinecek Müşteri silinsin mi?'), text);
		assert.ok(
			text.includes('Müşteri listeden kaldırılır. Geçmiş işlemleri raporlarda kalır.'),
			text
		);
		await clickText(browser, 'Müşteriyi sil', '*[@role="alertdialog"]//button');
		await toast(browser, 'Silinecek Müşteri silindi.');
		await waitForPath(browser, '/customers');
	});
});
