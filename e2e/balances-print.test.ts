// The balance lists as printed: the shell renders the print to PDF, whose
// pages must be A4 with the table heads on each, "Sayfa n / m" at the foot,
// every line once, and the largest amounts the server takes printed whole.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open } from './support/session-app.ts';
import { DEMO_ORGANIZATION } from './support/session-stack.ts';
import { signedInFile } from './support/signed-in.ts';
import { borrowToken, pageApi } from './support/page-api.ts';
import {
	PAPERS,
	crowdedWords,
	misalignedAmounts,
	mm,
	pageWords,
	printedPdf
} from './support/print-pdf.ts';
import type { PrintedPage } from './support/printed.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

/** Enough lines for several pages on each side. */
const DEBTORS = 90;
const CREDITORS = 40;
/** The largest amount one entry may carry (12 integer digits). */
const LARGEST = 999_999_999_999.99;
const LARGEST_TEXT = '999.999.999.999,99';

const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(new Date());

async function openBalances(): Promise<void> {
	await open(browser, '/balances');
	await byText(browser, 'Borç / Alacak', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
}

/** Debtors (an advance paid) and creditors (money taken in), two of each at the largest amount. */
async function layFixture(): Promise<void> {
	await openBalances();
	const api = pageApi(await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click()));
	const person = (lastName: string) =>
		api.post<{ id: string }>('/counterparties', { kind: 'person', firstName: 'Kâğıt', lastName });
	const entry = { entryDate: today, voucherNo: null, notes: null };
	const add = async (kind: 'payouts' | 'collections', name: string, amount: number) => {
		const c = await person(name);
		await api.post(`/${kind}`, { ...entry, counterpartyId: c.id, amount });
	};
	const jobs: (() => Promise<void>)[] = [];
	for (let i = 1; i <= DEBTORS; i++)
		jobs.push(() => add('payouts', `Borçlu ${pad(i)}`, i <= 2 ? LARGEST : 500 + i));
	for (let i = 1; i <= CREDITORS; i++)
		jobs.push(() => add('collections', `Alacaklı ${pad(i)}`, i <= 2 ? LARGEST : 700 + i));
	for (let i = 0; i < jobs.length; i += 8) await Promise.all(jobs.slice(i, i + 8).map((j) => j()));
	await openBalances();
}

const pad = (i: number) => String(i).padStart(3, '0');

function isA4Portrait(page: PrintedPage): boolean {
	return Math.abs(page.width - PAPERS.A4.width) < 1 && Math.abs(page.height - PAPERS.A4.height) < 1;
}

async function printChoice(item: string, fileName: string) {
	return printedPdf(browser, fileName, async () => {
		await clickText(browser, 'Yazdır', 'button');
		await clickText(browser, item, '*[@role="menuitem"]');
	});
}

describe('balances printout', () => {
	before(layFixture, { timeout: 180_000 });

	it('prints the money list on A4 pages with heads, page numbers and every line whole', async () => {
		const { path, pages } = await printChoice('Para listesi', 'balances-money.pdf');
		assert.ok(pages.length >= 2, `the fixture should need several pages, printed ${pages.length}`);
		const text = pages.map((p) => p.lines.join('\n'));

		pages.forEach((page, i) => {
			const n = i + 1;
			assert.ok(isA4Portrait(page), `page ${n} is ${page.width}x${page.height} pt`);
			assert.match(text[i], new RegExp(`Sayfa ${n} / ${pages.length}`), `page ${n}'s number`);
			// Both head rows on every page.
			assert.match(text[i], /ALACAKLARIMIZ|Alacaklarımız/, `page ${n} lacks the side heads`);
			assert.match(text[i], /BORÇLARIMIZ|Borçlarımız/, `page ${n} lacks the side heads`);
			assert.equal(
				(text[i].match(/Müşteri \/ Firma/g) ?? []).length,
				2,
				`page ${n} lacks the column heads`
			);
			const words = pageWords(path, n);
			assert.deepEqual(crowdedWords(words, page.width, mm(12) * 0.9), [], `page ${n}`);
			assert.deepEqual(misalignedAmounts(words, 'Tutar (₺)'), [], `page ${n}`);
		});
		assert.match(text[0], new RegExp(DEMO_ORGANIZATION));
		// The title is set in capitals.
		assert.match(text[0], /BORÇ \/ ALACAK LİSTESİ/);

		// Each fixture line exactly once, over all pages.
		const all = text.join('\n');
		for (let i = 1; i <= DEBTORS; i++) {
			const found = all.match(new RegExp(`Kâğıt Borçlu ${pad(i)}`, 'g')) ?? [];
			assert.equal(found.length, 1, `Borçlu ${pad(i)} printed ${found.length} times`);
		}
		for (let i = 1; i <= CREDITORS; i++) {
			const found = all.match(new RegExp(`Kâğıt Alacaklı ${pad(i)}`, 'g')) ?? [];
			assert.equal(found.length, 1, `Alacaklı ${pad(i)} printed ${found.length} times`);
		}
		// The largest amounts, and totals past them, printed whole on the lines and the total row.
		assert.ok((all.match(new RegExp(LARGEST_TEXT.replace(/\./g, '\\.'), 'g')) ?? []).length >= 4);
		const total =
			text
				.at(-1)!
				.split('\n')
				.find((l) => /Toplam/.test(l)) ?? '';
		const totals = total.match(/[\d.]+,\d\d/g) ?? [];
		assert.equal(totals.length, 2, `total row "${total}"`);
		for (const t of totals) {
			assert.ok(Number(t.replace(/\./g, '').replace(',', '.')) > 2 * LARGEST - 1, t);
			// The summary over the first page shows the same totals whole.
			assert.ok(text[0].includes(`${t} ₺`), `the summary lacks ${t} ₺`);
		}
	});

	it('prints both lists, the nut list from a new page, numbered through the document', async () => {
		const { pages } = await printChoice('İkisi birden (2 sayfa)', 'balances-both.pdf');
		const text = pages.map((p) => p.lines.join('\n'));
		const nutStart = text.findIndex((t) => /\(kg\)/.test(t) && /BORÇ \/ ALACAK LİSTESİ/.test(t));
		assert.ok(nutStart > 0, 'no nut list after the money list');
		assert.match(text[0], /Cari hesaplar/);
		pages.forEach((page, i) => {
			assert.ok(isA4Portrait(page), `page ${i + 1} is ${page.width}x${page.height} pt`);
			assert.match(text[i], new RegExp(`Sayfa ${i + 1} / ${pages.length}`));
		});
		assert.match(text[nutStart], /Kilo/);
	});
});
