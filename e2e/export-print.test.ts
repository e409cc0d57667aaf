// The three spreadsheet exports as they print: LibreOffice turns each saved
// workbook into a PDF, which must have A4 pages each as wide as the sheet,
// with the header row at the top of every page; and the workbook's parts keep
// the header's font, a clean sheet name and Ledgora as the file's author.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open, waitForPath } from './support/session-app.ts';
import { DEMO_ORGANIZATION } from './support/session-stack.ts';
import { savedDownload, signedInFile } from './support/signed-in.ts';
import { borrowToken, pageApi } from './support/page-api.ts';
import {
	filterRange,
	isA4,
	printWorkbook,
	workbookPart,
	type PrintedPage
} from './support/printed.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

/** A product whose name has a character sheet names may not have. */
const PRODUCT = 'Sivri 1/2 Kalite';
const GROWERS = 60;
const STATEMENT_LINES = 90;
const LONG_NOTE =
	'Kurutma sonrası yeniden tartıldı; çuvallardan ikisi nemliydi, fark bir sonraki teslimde kapatılacak.';

const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(new Date());
let statementPath = '';

async function openBalances(query = ''): Promise<void> {
	await open(browser, `/balances${query}`);
	await byText(browser, 'Borç / Alacak', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
}

/**
 * Enough for several printed pages of each export: growers who hold the
 * product with us and got an advance (the balances), one grower with a long
 * statement with notes that wrap (the statement and the journal).
 */
async function layFixture(): Promise<void> {
	await openBalances();
	const token = await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click());
	const api = pageApi(token);
	const product = await api.post<{ id: string }>('/products', {
		name: PRODUCT,
		baseYieldRate: 50,
		vatRate: 1
	});
	const entry = { entryDate: today, voucherNo: null };
	const grower = async (i: number) => {
		const c = await api.post<{ id: string }>('/counterparties', {
			kind: 'person',
			firstName: 'Baskı',
			lastName: `Üretici ${String(i).padStart(2, '0')}`
		});
		await api.post('/deposits', {
			...entry,
			counterpartyId: c.id,
			productId: product.id,
			grossWeightKg: 100 + i,
			yieldRate: 50,
			notes: null
		});
		await api.post('/payouts', {
			...entry,
			counterpartyId: c.id,
			amount: 1000 + i,
			notes: i % 4 === 0 ? LONG_NOTE : null
		});
	};
	for (let i = 0; i < GROWERS; i += 6) {
		await Promise.all(Array.from({ length: 6 }, (_, k) => grower(i + k + 1)));
	}
	const long = await api.post<{ id: string }>('/counterparties', {
		kind: 'person',
		firstName: 'Ekstre',
		lastName: 'Deneme'
	});
	for (let i = 0; i < STATEMENT_LINES; i++) {
		await api.post('/deposits', {
			...entry,
			counterpartyId: long.id,
			productId: product.id,
			grossWeightKg: 200 + i,
			yieldRate: 48 + (i % 5),
			notes: i % 3 === 0 ? LONG_NOTE : `Teslim ${i + 1}`
		});
	}
	statementPath = `/customers/${long.id}`;
}

/**
 * The header row as printed at the top of a page: the lines before the first
 * with a digit (no header has one, every row has a day or an amount). A
 * header longer than its column takes two lines.
 */
function headerWords(page: PrintedPage): string[] {
	const end = page.lines.findIndex((l) => /\d/.test(l));
	return page.lines
		.slice(0, end < 0 ? page.lines.length : end)
		.join(' ')
		.split(/\s+/)
		.filter(Boolean)
		.sort();
}

/**
 * Every page A4 in the given orientation, more than one page, and the whole
 * header row, nothing else, at the top of each: no page holds only some columns.
 */
function assertPrintsRight(
	pages: PrintedPage[],
	orientation: 'portrait' | 'landscape',
	headers: string[]
): void {
	assert.ok(pages.length >= 2, `the fixture should need several pages, printed ${pages.length}`);
	const expected = headers.flatMap((h) => h.split(/\s+/)).sort();
	pages.forEach((page, i) => {
		assert.ok(isA4(page, orientation), `page ${i + 1} is ${page.width}x${page.height} pt`);
		assert.deepEqual(headerWords(page), expected, `the header of page ${i + 1}`);
	});
}

/** The workbook's parts: header font named, sheet name, print setup, author. */
async function assertParts(
	xlsx: string,
	sheet: string,
	orientation: 'portrait' | 'landscape',
	columns: string
): Promise<void> {
	const styles = await workbookPart(xlsx, 'xl/styles.xml');
	const fonts = [...styles.matchAll(/<font>.*?<\/font>/g)].map((m) => m[0]);
	const bold = fonts.filter((f) => f.includes('<b/>'));
	assert.ok(bold.length > 0, 'no bold font');
	for (const font of bold) assert.match(font, /<name val="Calibri"\/>/, font);

	const workbook = await workbookPart(xlsx, 'xl/workbook.xml');
	const names = [...workbook.matchAll(/<sheet [^>]*name="([^"]*)"/g)].map((m) => m[1]);
	assert.deepEqual(names, [sheet]);
	assert.doesNotMatch(sheet, /[*?:\\/[\]]/);
	assert.match(workbook, /<definedName name="_xlnm.Print_Titles"[^>]*>[^<]*!\$1:\$1</);

	const part = await workbookPart(xlsx, 'xl/worksheets/sheet1.xml');
	const setup = /<pageSetup [^>]*>/.exec(part)?.[0] ?? '';
	for (const attribute of [
		'paperSize="9"',
		`orientation="${orientation}"`,
		'fitToWidth="1"',
		'fitToHeight="0"'
	]) {
		assert.ok(setup.includes(attribute), `${setup} lacks ${attribute}`);
	}
	assert.match(part, new RegExp(`<autoFilter ref="A1:${columns}\\d+"`));
	const filtered = await filterRange(xlsx);
	assert.match(filtered ?? 'none', new RegExp(`\\.A1:.*\\.${columns}\\d+$`), 'no filter buttons');

	const app = await workbookPart(xlsx, 'docProps/app.xml');
	assert.match(app, /<Application>Ledgora<\/Application>/);
	assert.ok(app.includes(`<Company>${DEMO_ORGANIZATION}</Company>`), app);
	const core = await workbookPart(xlsx, 'docProps/core.xml');
	assert.match(core, /<dc:creator>Ledgora<\/dc:creator>/);
}

describe('exports as printed', () => {
	before(layFixture);

	it('prints the journal landscape, every page one sheet wide under the header', async () => {
		await open(browser, '/transactions?range=all');
		await browser.$('[data-testid="journal-row"]').waitForDisplayed({ timeout: TIMEOUT });
		const xlsx = await savedDownload(browser, /^islemler-.*\.xlsx$/, () =>
			clickText(browser, "Excel'e aktar", 'button')
		);
		const headers = [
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
		];
		const pages = printWorkbook(xlsx);
		assertPrintsRight(pages, 'landscape', headers);
		// A wrapped note prints whole, its end on a line of its own under its start.
		const text = pages.flatMap((p) => p.lines).join('\n');
		assert.ok(text.includes('kapatılacak.'), 'the end of a long note is not printed');
		await assertParts(xlsx, 'İşlemler', 'landscape', 'J');
	});

	it('prints a customer’s statement landscape, every page one sheet wide under the header', async () => {
		await open(browser, statementPath);
		await browser.$('[data-testid="statement-row"]').waitForDisplayed({ timeout: TIMEOUT });
		const xlsx = await savedDownload(browser, /-hesap-ekstresi-.*\.xlsx$/, async () => {
			await browser.$('[aria-label="Diğer seçenekler"]').click();
			await clickText(browser, 'Excel’e aktar', '*[@role="menuitem"]');
		});
		const pages = printWorkbook(xlsx);
		assertPrintsRight(pages, 'landscape', [
			'Tarih',
			'İşlem',
			'Ürün',
			'Fiş no',
			'Kilo',
			'Randıman',
			'Randıman farkı (kg)',
			'Esas kilo',
			'Fiyat (₺/kg)',
			'Tutar (₺)',
			'Emanet (kg)',
			'Bakiye (₺, + borcumuz / − alacağımız)',
			'Not'
		]);
		const text = pages.flatMap((p) => p.lines).join('\n');
		assert.ok(text.includes(`Teslim ${STATEMENT_LINES - 1}`), 'the last lines are not printed');
		await assertParts(xlsx, 'Hesap ekstresi', 'landscape', 'M');
	});

	it('prints the balances portrait, each name with its amount on its line', async () => {
		await openBalances();
		const xlsx = await savedDownload(browser, /^borc-alacak-para-.*\.xlsx$/, () =>
			clickText(browser, 'Excel', 'button')
		);
		const pages = printWorkbook(xlsx);
		assertPrintsRight(pages, 'portrait', ['Taraf', 'Müşteri / Firma', 'Tür', 'Tutar (₺)']);
		const growers = pages.flatMap((p) => p.lines).filter((l) => /Baskı Üretici \d\d/.test(l));
		assert.equal(growers.length, GROWERS);
		for (const line of growers) assert.match(line, /Kişi\s+[\d.,]+\s*₺\s*$/, line);
		await assertParts(xlsx, 'Para', 'portrait', 'D');
	});

	it(`exports and prints the nut view of "${PRODUCT}" under a clean sheet name`, async () => {
		await openBalances('?view=hazelnut');
		await browser.$('[aria-label="Ürün"]').click();
		await clickText(browser, PRODUCT, '*[@role="option"]');
		await waitForPath(browser, '/balances?view=hazelnut');
		await browser.waitUntil(
			async () =>
				String(await browser.$('[aria-label="Ürün"]').getProperty('textContent')).includes(PRODUCT),
			{ timeout: TIMEOUT, timeoutMsg: `${PRODUCT} was not chosen` }
		);
		const xlsx = await savedDownload(browser, /^borc-alacak-sivri-1-2-kalite-.*\.xlsx$/, () =>
			clickText(browser, 'Excel', 'button')
		);
		const pages = printWorkbook(xlsx);
		assertPrintsRight(pages, 'portrait', ['Taraf', 'Müşteri / Firma', 'Tür', 'Tutar (kg)']);
		// Every grower holds some with us, and so does the one with the long statement.
		const held = pages.flatMap((p) => p.lines).filter((l) => /Fındık borcumuz/.test(l));
		assert.equal(held.length, GROWERS + 1);
		for (const line of held) assert.match(line, /Kişi\s+[\d.,]+\s*$/, line);
		await assertParts(xlsx, 'Sivri 1-2 Kalite', 'portrait', 'D');
	});
});
