// A long statement exported from the window: the workbook is written in a
// worker while the window shows how many rows are written, with "İptal";
// a cancelled export saves nothing, a finished one holds every line.
import assert from 'node:assert/strict';
import { existsSync, readdirSync } from 'node:fs';
import { before, describe, it } from 'node:test';
import ExcelJS from 'exceljs';
import { TIMEOUT, clickText, open, waitForSettled } from './support/session-app.ts';
import { borrowToken, pageApi, type PageApi } from './support/page-api.ts';
import { DOWNLOADS, savedDownload, signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

/** Long enough that the export is still running when "İptal" is pressed. */
const LINES = 3000;
const FILE = /^uzun-ekstre-hesap-ekstresi-.*\.xlsx$/;
const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(new Date());
let statementPath = '';

/** The API as the signed-in user, with the token of the balances screen's reload. */
async function freshApi(): Promise<PageApi> {
	await open(browser, '/balances');
	const reload = browser.$('[aria-label="Yenile"]');
	await reload.waitForClickable({ timeout: TIMEOUT });
	return pageApi(await borrowToken(browser, () => reload.click()));
}

async function layStatement(): Promise<void> {
	let api = await freshApi();
	const [product] = await api.get<{ id: string }[]>('/products');
	const grower = await api.post<{ id: string }>('/counterparties', {
		kind: 'person',
		firstName: 'Uzun',
		lastName: 'Ekstre'
	});
	// A session token lives a minute: a new one for each batch.
	for (let done = 0; done < LINES;) {
		if (done > 0) api = await freshApi();
		const until = Math.min(LINES, done + 1000);
		while (done < until) {
			const batch = Array.from({ length: Math.min(20, until - done) }, (_, k) => done + k);
			await Promise.all(
				batch.map((i) =>
					api.post('/deposits', {
						entryDate: today,
						voucherNo: String(i + 1),
						counterpartyId: grower.id,
						productId: product.id,
						grossWeightKg: 100 + i,
						yieldRate: 50,
						notes: `Teslim ${i + 1}`
					})
				)
			);
			done += batch.length;
		}
	}
	statementPath = `/customers/${grower.id}`;
}

async function openStatement(): Promise<void> {
	await open(browser, statementPath);
	await browser.$('[data-testid="statement-row"]').waitForDisplayed({ timeout: TIMEOUT });
}

async function startExport(): Promise<void> {
	const menu = browser.$('[aria-label="Diğer seçenekler"]');
	await waitForSettled(browser, menu);
	await menu.click();
	await clickText(browser, 'Excel’e aktar', '*[@role="menuitem"]');
}

const progressBar = () => browser.$('[role="progressbar"]');

function savedStatements(): string[] {
	return existsSync(DOWNLOADS) ? readdirSync(DOWNLOADS).filter((f) => FILE.test(f)) : [];
}

describe('a long export', () => {
	before(layStatement, { timeout: 300_000 });

	it('shows the rows written while the worker writes, then saves every line', async () => {
		await openStatement();
		// What the bar showed, seen from the page itself: WebDriver polls too slowly.
		await browser.execute(() => {
			const seen: string[] = [];
			(window as unknown as { __progress: string[] }).__progress = seen;
			new MutationObserver(() => {
				const bar = document.querySelector('[role="progressbar"]');
				if (bar)
					seen.push(`${bar.getAttribute('aria-valuenow')}/${bar.getAttribute('aria-valuemax')}`);
			}).observe(document.body, { subtree: true, childList: true, attributes: true });
		});
		const path = await savedDownload(browser, FILE, startExport);
		await progressBar().waitForExist({ reverse: true, timeout: TIMEOUT });

		const seen = await browser.execute(
			() => (window as unknown as { __progress: string[] }).__progress
		);
		const written = seen.map((s) => Number(s.split('/')[0]));
		assert.ok(
			seen.every((s) => s.endsWith(`/${LINES}`)),
			seen.join(' ')
		);
		assert.ok(
			written.some((n) => n > 0 && n < LINES),
			`no progress between the start and the end: ${seen.join(' ')}`
		);
		assert.deepEqual(
			written,
			[...written].sort((a, b) => a - b),
			'the bar went back'
		);
		assert.equal(written.at(-1), LINES);

		const book = new ExcelJS.Workbook();
		await book.xlsx.readFile(path);
		const sheet = book.getWorksheet('Hesap ekstresi');
		assert.ok(sheet, 'no "Hesap ekstresi" sheet');
		assert.equal(sheet.rowCount, LINES + 1);
		// Lines of one day come in the server's order: compare them as a set.
		const notes = new Set<unknown>();
		for (let r = 2; r <= LINES + 1; r++) notes.add(sheet.getRow(r).getCell(13).value);
		assert.deepEqual(notes, new Set(Array.from({ length: LINES }, (_, i) => `Teslim ${i + 1}`)));
	});

	it('saves nothing when "İptal" is pressed, and says nothing went wrong', async () => {
		await openStatement();
		const before = savedStatements();
		const started = Date.now();
		await startExport();
		await progressBar().waitForDisplayed({ timeout: TIMEOUT });
		await clickText(browser, 'İptal', 'button');
		await progressBar().waitForExist({ reverse: true, timeout: TIMEOUT });
		// Long past when the export would have been saved.
		await browser.pause(Math.max(5_000, 2 * (Date.now() - started)));
		assert.deepEqual(savedStatements(), before);
		assert.equal(await browser.$('[data-sonner-toast]').isExisting(), false);

		// The window works on: the next export runs to its end.
		const path = await savedDownload(browser, FILE, startExport);
		assert.ok(FILE.test(path.split('/').at(-1)!), path);
	});
});
