// Invoices through the real program against a freshly seeded local stack: the
// list, one invoice, its sales locked while it stands, and deleting it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open, waitForPath, where } from './support/session-app.ts';
import { dialogText, signedInFile, toast } from './support/signed-in.ts';

// The demo organization's one invoice.
const INVOICE_NO = 'GIR2026-0001';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

let invoicePath = '';
let buyerPath = '';

describe('invoices', () => {
	it('lists the issued invoice and opens it with its sales', async () => {
		await open(browser, '/invoices');
		await byText(browser, 'Faturalar', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		const row = browser.$(
			`//*[@data-testid="invoice-row"][.//*[normalize-space(.)=${JSON.stringify(INVOICE_NO)}]]`
		);
		await row.waitForDisplayed({ timeout: TIMEOUT });
		await row.$('td').click();
		await waitForPath(browser, /^\/invoices\/[^/]+$/);
		invoicePath = await where(browser);
		await byText(browser, `Fatura ${INVOICE_NO}`, 'h1').waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Faturadaki satışlar', 'h2').waitForDisplayed({ timeout: TIMEOUT });
		const sales = await browser.$$('//h2[normalize-space(.)="Faturadaki satışlar"]/..//tbody/tr');
		assert.ok((await sales.length) > 0, 'the invoice lists no sales');
		// The driver gives links as resolved addresses.
		const href = await browser
			.$('//header//a[contains(@href, "/customers/")]')
			.getAttribute('href');
		const buyer = new URL(String(href));
		buyerPath = buyer.pathname + buyer.search;
	});

	it('keeps its sales from being deleted while it stands', async () => {
		const buyerId = buyerPath.replace(/^\/customers\/|\?.*$/g, '');
		await open(browser, `/transactions?type=sale&range=all&customer=${buyerId}`);
		await browser.$('[data-testid="journal-row"]').waitForDisplayed({ timeout: TIMEOUT });
		// Every listed sale of this buyer that the invoice holds refuses to go.
		const ids: string[] = await browser.execute(() =>
			[...document.querySelectorAll('[data-testid="journal-row"]')].map(
				(r) => r.getAttribute('data-entry-id') ?? ''
			)
		);
		const oldest = ids[ids.length - 1];
		await browser.$(`[data-entry-id="${oldest}"] [aria-label="Seçenekler"]`).click();
		await clickText(browser, 'Sil', '*[@role="menuitem"]');
		assert.ok(
			(await dialogText(browser, '[role="alertdialog"]')).includes('Bu işlem silinsin mi?')
		);
		await clickText(browser, 'Sil', '*[@role="alertdialog"]//button');
		await toast(browser, 'Bu satış faturalı. Değiştirmek için önce faturayı silin.');
		assert.ok(await browser.$('[role="alertdialog"]').isDisplayed(), 'the dialog closed');
		await clickText(browser, 'Vazgeç', 'button');
	});

	it('is deleted after confirmation and leads to the buyer’s invoices', async () => {
		await open(browser, invoicePath);
		await clickText(browser, 'Faturayı sil', 'button');
		const text = await dialogText(browser, '[role="alertdialog"]');
		assert.ok(text.includes(`${INVOICE_NO} numaralı fatura silinsin mi?`), text);
		assert.ok(
			text.includes(
				'Faturadaki satışlar serbest kalır (düzenlenebilir, yeniden faturalanabilir). KDV alıcının borcundan düşer.'
			),
			text
		);
		await clickText(browser, 'Faturayı sil', '*[@role="alertdialog"]//button');
		await toast(browser, `${INVOICE_NO} numaralı fatura silindi.`);
		await waitForPath(browser, buyerPath);

		await open(browser, invoicePath);
		await byText(browser, 'Fatura bulunamadı. Silinmiş olabilir.').waitForDisplayed({
			timeout: TIMEOUT
		});
	});
});
