// A customer's page through the real program against a freshly seeded local
// stack: the quick entry row, editing and deleting a statement line, the
// statement export, and deleting the customer.
import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import ExcelJS from 'exceljs';
import { startApp, type RunningApp } from './support/app.ts';
import {
	TIMEOUT,
	byText,
	clickText,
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
let growerPath = '';
let growerName = '';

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

async function toast(text: string): Promise<void> {
	await browser
		.$(`//*[@data-sonner-toast]//*[normalize-space(.)=${JSON.stringify(text)}]`)
		.waitForDisplayed({ timeout: TIMEOUT, timeoutMsg: `no notification "${text}"` });
}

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

async function dialogText(selector: string): Promise<string> {
	const dialog = browser.$(selector);
	await dialog.waitForDisplayed({ timeout: TIMEOUT });
	return (await dialog.getText()).replace(/\s+/g, ' ');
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
		await toast('520 kg fındık emanete alındı.');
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
		assert.ok(
			(await dialogText('[data-slot="dialog-content"]')).includes('Fındık geldi — düzenle')
		);
		const label = browser.$('//*[@data-slot="dialog-content"]//label[normalize-space(.)="Kilo"]');
		const input = browser.$(`[id="${await label.getAttribute('for')}"]`);
		await input.click();
		await input.clearValue();
		await input.addValue('600');
		await clickText(browser, 'Değişiklikleri kaydet', 'button');
		await toast('Fındık girişi güncellendi.');
		await waitForTopRow((t) => t.includes('624 kg'), '624 kg');
	});

	it('deletes the newest line after confirmation', async () => {
		const id = await waitForTopRow((t) => t.includes('624 kg'), '624 kg');
		await lineAction(id, 'Sil');
		const text = await dialogText('[role="alertdialog"]');
		assert.ok(text.includes('Bu kayıt silinsin mi?'), text);
		assert.ok(text.includes('Emanet ve bakiye buna göre yeniden hesaplanır.'), text);
		await clickText(browser, 'Sil', '*[@role="alertdialog"]//button');
		await toast('Fındık geldi kaydı silindi.');
		await browser.waitUntil(async () => !(await statementRows()).some((r) => r.id === id), {
			timeout: TIMEOUT,
			timeoutMsg: 'the deleted line is still shown'
		});
	});

	it('exports the statement oldest first', async () => {
		await open(browser, `${growerPath}?tab=all`);
		await browser.$('[data-testid="statement-row"]').waitForDisplayed({ timeout: TIMEOUT });
		const shown = (await statementRows()).length;
		const downloads = join(homedir(), 'Downloads');
		const before = new Set(existsSync(downloads) ? readdirSync(downloads) : []);
		await browser.$('[aria-label="Diğer seçenekler"]').click();
		await clickText(browser, 'Excel’e aktar', '*[@role="menuitem"]');
		let saved = '';
		await browser.waitUntil(
			() => {
				const now = existsSync(downloads) ? readdirSync(downloads) : [];
				saved = now.find((f) => !before.has(f) && f.includes('-hesap-ekstresi-')) ?? '';
				return saved !== '';
			},
			{ timeout: TIMEOUT, timeoutMsg: 'no statement workbook was saved' }
		);
		const book = new ExcelJS.Workbook();
		await book.xlsx.readFile(join(downloads, saved));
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
		await toast('Silinecek Müşteri eklendi.');
		await waitForPath(browser, /^\/customers\/[^/?]+$/);
		await byText(browser, 'Silinecek Müşteri', 'h1').waitForDisplayed({ timeout: TIMEOUT });

		await browser.$('[aria-label="Diğer seçenekler"]').click();
		await clickText(browser, 'Müşteriyi sil', '*[@role="menuitem"]');
		const text = await dialogText('[role="alertdialog"]');
		assert.ok(text.includes('Silinecek Müşteri silinsin mi?'), text);
		assert.ok(
			text.includes('Müşteri listeden kaldırılır. Geçmiş işlemleri raporlarda kalır.'),
			text
		);
		await clickText(browser, 'Müşteriyi sil', '*[@role="alertdialog"]//button');
		await toast('Silinecek Müşteri silindi.');
		await waitForPath(browser, '/customers');
	});
});
