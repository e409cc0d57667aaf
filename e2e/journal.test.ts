// The journal through the real program against a freshly seeded local stack:
// filters kept in the address, editing an entry somebody else changed
// meanwhile, deleting, and the spreadsheet export saved by the shell.
import assert from 'node:assert/strict';
import { basename } from 'node:path';
import { describe, it } from 'node:test';
import ExcelJS from 'exceljs';
import { TIMEOUT, byText, clickText, open, waitForPath, where } from './support/session-app.ts';
import { dialogText, savedDownload, signedInFile, toast } from './support/signed-in.ts';

const API = 'http://127.0.0.1:8780/api/v1';
const STALE_TEXT =
	'Bu kayıt siz düzenlerken başka biri tarafından değiştirildi. Sayfayı yenileyip tekrar deneyin.';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

async function openJournal(query = ''): Promise<void> {
	await open(browser, `/transactions${query}`);
	await byText(browser, 'İşlemler', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	await browser.$('[data-testid="journal-row"]').waitForDisplayed({ timeout: TIMEOUT });
}

/** The rows shown, as their entry ids and whitespace-folded texts. */
function rows(): Promise<{ id: string; text: string }[]> {
	return browser.execute(() =>
		[...document.querySelectorAll('[data-testid="journal-row"]')].map((row) => ({
			id: row.getAttribute('data-entry-id') ?? '',
			text: (row.textContent ?? '').replace(/\s+/g, ' ').trim()
		}))
	);
}

/** "{n} işlem" under the table; waits for it. */
async function totalShown(): Promise<number> {
	const read = () =>
		browser.execute(
			() =>
				[...document.querySelectorAll('p, span, div')]
					.map((e) => (e.textContent ?? '').trim())
					.find((t) => /^[\d.]+ işlem$/.test(t)) ?? ''
		);
	let text = '';
	await browser.waitUntil(async () => (text = await read()) !== '', {
		timeout: TIMEOUT,
		timeoutMsg: 'no "{n} işlem" line'
	});
	return Number(text.replace(/\D/g, ''));
}

async function waitForTotal(expected: number): Promise<void> {
	await browser.waitUntil(async () => (await totalShown()) === expected, {
		timeout: TIMEOUT,
		timeoutMsg: `the journal never showed ${expected} entries`
	});
}

/** Opens the row menu of an entry and chooses an item. */
async function rowAction(entryId: string, item: string): Promise<void> {
	const button = browser.$(`[data-entry-id="${entryId}"] [aria-label="Seçenekler"]`);
	await button.waitForClickable({ timeout: TIMEOUT });
	await button.click();
	await clickText(browser, item, '*[@role="menuitem"]');
}

/**
 * Remembers the bearer token of the page's next request to the backend, so the
 * test can act as the same user somewhere else.
 */
async function watchToken(): Promise<void> {
	await browser.execute((api) => {
		const original = window.fetch;
		window.fetch = (input, init) => {
			const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
			const auth = new Headers(init?.headers).get('Authorization');
			if (url.startsWith(api) && auth) document.documentElement.dataset.testToken = auth;
			return original(input, init);
		};
	}, API);
}

async function capturedToken(): Promise<string> {
	let token = '';
	await browser.waitUntil(
		async () =>
			(token = await browser.execute(() => document.documentElement.dataset.testToken ?? '')) !==
			'',
		{ timeout: TIMEOUT, timeoutMsg: 'the page sent no token' }
	);
	return token;
}

describe('journal', () => {
	it('lists the season newest first and keeps the kind filter in the address', async () => {
		await openJournal();
		const dates = (await rows()).map((r) => {
			const [d, m, y] = r.text.slice(0, 10).split('.');
			return `${y}-${m}-${d}`;
		});
		assert.ok(dates.length > 0);
		assert.deepEqual(dates, [...dates].sort().reverse(), 'not newest first');

		const tabs = browser.$('nav[aria-label="İşlem türü"]');
		await tabs.$('//button[normalize-space(.)="Fındık alındı"]').click();
		await waitForPath(browser, '/transactions?type=purchase');
		await browser.waitUntil(
			async () => {
				const shown = await rows();
				return shown.length > 0 && shown.every((r) => r.text.includes('Fındık alındı'));
			},
			{ timeout: TIMEOUT, timeoutMsg: 'the purchase tab shows other kinds' }
		);
		assert.equal(
			await tabs
				.$('[aria-current="page"]')
				.getText()
				.then((t) => t.trim()),
			'Fındık alındı'
		);
		await tabs.$('//button[normalize-space(.)="Tümü"]').click();
		await waitForPath(browser, '/transactions');
	});

	it('opens the customer of a row', async () => {
		await openJournal('?type=payout');
		const [first] = await rows();
		await browser.$(`[data-entry-id="${first.id}"] td`).click();
		await waitForPath(browser, /^\/customers\/\d+$/);
	});

	it('refuses to save an entry somebody changed meanwhile and keeps the input', async () => {
		await openJournal('?type=payout');
		await watchToken();
		const [first] = await rows();
		await rowAction(first.id, 'Düzenle');
		await browser.waitUntil(
			async () => (await dialogText(browser)).includes('Ödeme yapıldı — düzenle'),
			{
				timeout: TIMEOUT,
				timeoutMsg: 'the edit dialog did not open'
			}
		);

		// The same entry changed elsewhere after the dialog read it.
		const headers = { Authorization: await capturedToken(), Accept: 'application/json' };
		const read = await fetch(`${API}/ledger-entries/${first.id}`, { headers });
		assert.equal(read.status, 200);
		const entry = (await read.json()).data;
		const changed = await fetch(`${API}/payouts/${first.id}`, {
			method: 'PUT',
			headers: {
				...headers,
				'Content-Type': 'application/json',
				'If-Match': read.headers.get('ETag') ?? ''
			},
			body: JSON.stringify({
				entryDate: entry.entryDate,
				amount: entry.amount,
				voucherNo: entry.voucherNo ?? null,
				notes: 'başka bir ekrandan değişti'
			})
		});
		assert.equal(changed.status, 200, await changed.text());

		const amount = browser.$('//label[normalize-space(.)="Tutar"]');
		const input = browser.$(`[id="${await amount.getAttribute('for')}"]`);
		await input.click();
		await input.clearValue();
		await input.addValue('1234');
		await clickText(browser, 'Değişiklikleri kaydet', 'button');
		await browser.waitUntil(async () => (await dialogText(browser)).includes(STALE_TEXT), {
			timeout: TIMEOUT,
			timeoutMsg: 'no stale-version banner'
		});
		assert.equal(await input.getValue(), '1.234');
		await browser.keys('Escape');
		// What was typed is not thrown away unasked.
		await clickText(browser, 'Değişiklikleri at', '*[@role="alertdialog"]//button');
		await browser
			.$('[data-slot="dialog-content"]')
			.waitForExist({ timeout: TIMEOUT, reverse: true });
	});

	it('deletes an entry after confirmation', async () => {
		await openJournal('?type=collection');
		const total = await totalShown();
		const [first] = await rows();
		await rowAction(first.id, 'Sil');
		const text = await dialogText(browser, '[role="alertdialog"]');
		assert.ok(text.includes('Bu işlem silinsin mi?'), text);
		assert.ok(text.includes('Müşterinin emanet ve bakiyesi buna göre yeniden hesaplanır.'), text);
		await clickText(browser, 'Sil', 'button');
		await toast(browser, 'İşlem silindi.');
		await waitForTotal(total - 1);
		assert.ok(!(await rows()).some((r) => r.id === first.id), 'the deleted entry is still listed');
	});

	it('keeps the deleted buyer of an edited sale, and lifts a filter naming that buyer', async () => {
		await openJournal();
		await watchToken();
		await browser
			.$('nav[aria-label="İşlem türü"]')
			.$('//button[normalize-space(.)="Fındık satıldı"]')
			.click();
		const headers = { Authorization: await capturedToken(), Accept: 'application/json' };
		const send = async (method: string, path: string, body?: unknown, extra = {}) => {
			const answer = await fetch(`${API}${path}`, {
				method,
				headers: { ...headers, 'Content-Type': 'application/json', ...extra },
				body: body === undefined ? undefined : JSON.stringify(body)
			});
			assert.ok(answer.ok, `${method} ${path}: ${answer.status}`);
			return answer;
		};
		const data = async (answer: Response) => (await answer.json()).data;

		const buyer = await data(
			await send('POST', '/counterparties', {
				kind: 'company',
				companyName: 'Kapanan Fındık Ltd.',
				firstName: null,
				lastName: null,
				taxNumber: null,
				taxOffice: null,
				phone: null,
				nationalId: null,
				address: null,
				notes: null
			})
		);
		const [product] = await data(await send('GET', '/products'));
		const sale = await data(
			await send('POST', '/sales', {
				entryDate: new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(),
				voucherNo: null,
				notes: null,
				counterpartyId: buyer.id,
				productId: product.id,
				grossWeightKg: 10,
				yieldRate: null,
				unitPrice: 40
			})
		);
		const current = await send('GET', `/counterparties/${buyer.id}`);
		await send('DELETE', `/counterparties/${buyer.id}`, undefined, {
			'If-Match': current.headers.get('ETag') ?? ''
		});

		// The buyer cannot be read any more: the dialog names it from the entry and keeps it.
		await openJournal(`?customer=${buyer.id}&range=all`);
		await rowAction(sale.id, 'Düzenle');
		assert.ok((await dialogText(browser)).includes('Fındık satıldı — düzenle'));
		const buyerShown = () =>
			browser.execute(
				() =>
					document.querySelector('[data-slot="dialog-content"] [role="combobox"]')?.textContent ??
					''
			);
		let shown = '';
		await browser
			.waitUntil(async () => (shown = await buyerShown()).includes('Kapanan Fındık Ltd.'), {
				timeout: TIMEOUT
			})
			.catch(() => assert.fail(`the buyer picker shows "${shown.trim()}"`));
		const notes = browser.$('//*[@data-slot="dialog-content"]//label[normalize-space(.)="Not"]');
		const input = browser.$(`[id="${await notes.getAttribute('for')}"]`);
		await input.click();
		await input.addValue('düzeltildi');
		await clickText(browser, 'Değişiklikleri kaydet', 'button');
		await toast(browser, 'Satış güncellendi.');
		const saved = await data(await send('GET', `/ledger-entries/${sale.id}`));
		assert.equal(saved.counterpartyId, buyer.id);
		assert.equal(saved.notes, 'düzeltildi');

		await browser.$('[aria-label="Müşteri filtresini kaldır"]').click();
		await waitForPath(browser, '/transactions?range=all');
	});

	it('exports the filtered journal to a workbook in the download folder', async () => {
		await openJournal('?type=collection&range=all');
		const total = await totalShown();
		const path = await savedDownload(browser, /^islemler-\d{4}-\d{2}-\d{2}.*\.xlsx$/, () =>
			clickText(browser, "Excel'e aktar", 'button')
		);
		const saved = basename(path);
		await toast(browser, `${saved} İndirilenler klasörüne kaydedildi.`);

		const book = new ExcelJS.Workbook();
		await book.xlsx.readFile(path);
		const sheet = book.getWorksheet('İşlemler');
		assert.ok(sheet, 'no "İşlemler" sheet');
		assert.deepEqual((sheet.getRow(1).values as unknown[]).slice(1), [
			'Tarih',
			'Müşteri',
			'İşlem',
			'Fiş no',
			'Kilo',
			'Randıman',
			'Esas kilo',
			'Fiyat (₺/kg)',
			'Tutar (₺)',
			'Not'
		]);
		assert.equal(sheet.rowCount, total + 1);
		for (let r = 2; r <= sheet.rowCount; r++) {
			assert.equal(sheet.getRow(r).getCell(3).value, 'Tahsilat');
			assert.equal(typeof sheet.getRow(r).getCell(9).value, 'number');
		}
		assert.match(await where(browser), /type=collection/);
	});
});
