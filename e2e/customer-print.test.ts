// A customer's statement and the weighing receipts as printed: the shell
// renders each print to PDF, read back with poppler's pdftotext.
import assert from 'node:assert/strict';
import { before, describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open, waitForPath } from './support/session-app.ts';
import { DEMO_ORGANIZATION } from './support/session-stack.ts';
import { signedInFile, toast } from './support/signed-in.ts';
import { borrowToken, pageApi, type PageApi } from './support/page-api.ts';
import { PAPERS, crowdedWords, mm, pageWords, printedPdf } from './support/print-pdf.ts';
import type { PrintedPage } from './support/printed.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

const STATEMENT_LINES = 200;
const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(new Date());
/** The season of today starts on 1 August. */
const seasonStart = `${Number(today.slice(0, 4)) - (today.slice(5) < '08-01' ? 1 : 0)}-08-01`;
const lastSeason = `${Number(seasonStart.slice(0, 4)) - 1}-10-10`;
const addDays = (day: string, n: number) =>
	new Date(Date.parse(`${day}T12:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10);
const pad = (i: number) => String(i).padStart(3, '0');

let api: PageApi;
let productId = '';
let statementPath = '';
let growerPath = '';
const receiptIds: Record<string, string> = {};

const near = (a: number, b: number) => Math.abs(a - b) < 1;
const text = (pages: PrintedPage[]) => pages.map((p) => p.lines.join('\n'));
// pdftotext parts words where the font changes, as after the ₺ sign (from a fallback font).
const folded = (s: string) => s.replace(/\s+/g, ' ').replace(/₺ \//g, '₺/');

/**
 * A grower with a statement of 200 lines this season after three last
 * season (so the period opens with custody and a debt), and a grower with
 * one entry of each weighed kind, for the receipts.
 */
async function layFixture(): Promise<void> {
	await open(browser, '/balances');
	await byText(browser, 'Borç / Alacak', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	api = pageApi(await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click()));
	productId = (
		await api.post<{ id: string }>('/products', {
			name: 'Kâğıt Tombul',
			baseYieldRate: 50,
			vatRate: 1
		})
	).id;
	const grower = await api.post<{ id: string }>('/counterparties', {
		kind: 'person',
		firstName: 'Ekstre',
		lastName: 'Yazdırma',
		phone: '0532 111 22 33'
	});
	const deposit = (entryDate: string, gross: number, notes: string) =>
		api.post<{ id: string }>('/deposits', {
			entryDate,
			voucherNo: null,
			counterpartyId: grower.id,
			productId,
			grossWeightKg: gross,
			yieldRate: 50,
			notes
		});
	const payout = (entryDate: string, amount: number, notes: string) =>
		api.post('/payouts', { entryDate, voucherNo: null, counterpartyId: grower.id, amount, notes });
	// Last season: 200 kg in custody, 5.000 ₺ paid in advance.
	await deposit(lastSeason, 100, 'Önceki sezon 1');
	await deposit(lastSeason, 100, 'Önceki sezon 2');
	await payout(lastSeason, 5000, 'Önceki sezon avans');
	// This season, one after another in time: 150 deposits of 10 kg, 50 payouts of 100 ₺.
	for (let i = 0; i < STATEMENT_LINES; i++) {
		const day = addDays(seasonStart, Math.floor(i / 4));
		if (i % 4 === 3) await payout(day, 100, `Satır ${pad(i + 1)}`);
		else await deposit(day, 10, `Satır ${pad(i + 1)}`);
	}
	statementPath = `/customers/${grower.id}?period=season`;

	const other = await api.post<{ id: string }>('/counterparties', {
		kind: 'person',
		firstName: 'Fiş',
		lastName: 'Sahibi'
	});
	const weighed = { entryDate: today, counterpartyId: other.id, productId, notes: null };
	receiptIds.deposit = (
		await api.post<{ id: string }>('/deposits', {
			...weighed,
			voucherNo: 'E-101',
			grossWeightKg: 1000,
			yieldRate: 52
		})
	).id;
	receiptIds.purchase = (
		await api.post<{ id: string }>('/purchases', {
			entryDate: today,
			counterpartyId: other.id,
			productId,
			voucherNo: null,
			notes: null,
			payableWeightKg: 400,
			unitPrice: 150
		})
	).id;
	const direct = await api.post<{ purchase: { id: string } }>('/direct-purchases', {
		...weighed,
		voucherNo: 'D-7',
		grossWeightKg: 300,
		yieldRate: 48,
		unitPrice: 140
	});
	receiptIds.direct = direct.purchase.id;
	receiptIds.sale = (
		await api.post<{ id: string }>('/sales', {
			...weighed,
			voucherNo: 'S-3',
			grossWeightKg: 500,
			yieldRate: 50,
			unitPrice: 160
		})
	).id;
	growerPath = `/customers/${other.id}`;
}

async function printStatement(fileName: string) {
	await open(browser, statementPath);
	await byText(browser, 'Ekstre Yazdırma', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	await browser.$('[data-testid="statement-row"]').waitForDisplayed({ timeout: TIMEOUT });
	return printedPdf(browser, fileName, async () => {
		await browser.$('[aria-label="Diğer seçenekler"]').click();
		await clickText(browser, 'Hesap ekstresi yazdır', '*[@role="menuitem"]');
	});
}

async function receiptFromMenu(entryId: string, fileName: string) {
	const button = browser.$(`[data-entry-id="${entryId}"] [aria-label="İşlem seçenekleri"]`);
	await button.waitForClickable({ timeout: TIMEOUT });
	return printedPdf(browser, fileName, async () => {
		await button.click();
		await clickText(browser, 'Fiş yazdır', '*[@role="menuitem"]');
	});
}

async function useReceiptPaper(paper: 'a5' | 'roll80'): Promise<void> {
	await browser.execute((p) => localStorage.setItem('ledgora.receiptPaper', p), paper);
}

describe('customer printouts', () => {
	before(layFixture, { timeout: 300_000 });

	it('prints a statement of 200 lines on numbered A4 pages, opening and closing figures', async () => {
		const { path, pages } = await printStatement('statement-200.pdf');
		const all = text(pages);
		assert.ok(pages.length >= 5, `200 lines on ${pages.length} pages`);
		pages.forEach((page, i) => {
			assert.ok(
				near(page.width, PAPERS.A4.width) && near(page.height, PAPERS.A4.height),
				`page ${i + 1} is ${page.width}x${page.height} pt`
			);
			assert.match(all[i], new RegExp(`Sayfa ${i + 1} / ${pages.length}`));
			assert.match(
				folded(all[i]),
				/Tarih\s+İşlem\s+Fiş no\s+Fındık\s+Emanet\s+Tutar\s+Bakiye\s+Not/
			);
			assert.deepEqual(
				crowdedWords(pageWords(path, i + 1), page.width, mm(12) * 0.9),
				[],
				`page ${i + 1}`
			);
		});

		const first = folded(all[0]);
		for (const part of [
			DEMO_ORGANIZATION,
			'HESAP EKSTRESİ',
			'Ekstre Yazdırma',
			'Kişi · 0532 111 22 33',
			'Dönem: Bu sezon',
			'Alacağımız 5.000 ₺',
			'200 kg'
		])
			assert.ok(first.includes(part), `the first page lacks "${part}"`);
		const last = folded(all.at(-1)!);
		assert.ok(last.includes('Alacağımız 10.000 ₺'), 'the closing balance');
		assert.ok(last.includes('1.700 kg'), 'the closing custody');

		// Every line once, oldest first; none of last season's.
		const order = [...all.join('\n').matchAll(/Satır (\d{3})/g)].map((m) => Number(m[1]));
		assert.deepEqual(
			order,
			Array.from({ length: STATEMENT_LINES }, (_, i) => i + 1)
		);
		assert.ok(!all.join('\n').includes('Önceki sezon'));

		// Each line's every field: date, kind, kilos, custody, amount, balance, note.
		const printed = new Map(
			pages
				.flatMap((p) => p.lines)
				.map(folded)
				.map((line) => [/Satır (\d{3})/.exec(line)?.[1], line.trim()] as const)
				.filter(([n]) => n !== undefined)
		);
		const number = new Intl.NumberFormat('tr-TR');
		let [custody, balance] = [200, 5000];
		for (let i = 0; i < STATEMENT_LINES; i++) {
			const date = addDays(seasonStart, Math.floor(i / 4))
				.split('-')
				.reverse()
				.join('.');
			const note = `Satır ${pad(i + 1)}`;
			const fields =
				i % 4 === 3
					? `Ödeme yapıldı — 100 ₺ Alacağımız ${number.format((balance += 100))} ₺`
					: `Fındık geldi +10 kg ${number.format((custody += 10))} kg Alacağımız ${number.format(balance)} ₺`;
			assert.equal(printed.get(pad(i + 1)), `${date} ${fields} ${note}`);
		}
		// The print date at the head.
		const printDay = new Intl.DateTimeFormat('tr-TR', {
			timeZone: 'Europe/Istanbul',
			day: 'numeric',
			month: 'long',
			year: 'numeric'
		}).format(new Date());
		assert.ok(first.includes(printDay), `no print date "${printDay}" on the first page`);
	});

	it('prints each kind’s receipt on one page of A5 and of the 80 mm roll, from the row menu', async () => {
		// The account summary lists every kind of entry.
		await open(browser, `${growerPath}?tab=all`);
		await byText(browser, 'Fiş Sahibi', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		const day = today.split('-').reverse().join('.');
		const slips = {
			deposit: [
				'EMANET FİŞİ',
				'Fiş no E-101',
				'Brüt kilo 1.000 kg',
				'Randıman 52',
				'Baz randıman 50',
				'Esas kilo 1.040 kg'
			],
			purchase: [
				'ALIM FİŞİ',
				`Fiş no ${receiptIds.purchase}`,
				'Esas kilo 400 kg',
				'Birim fiyat 150,00 ₺/kg',
				'Tutar 60.000 ₺'
			],
			// The purchase half of a direct purchase: its weighing is on the deposit's slip.
			direct: [
				'ALIM FİŞİ',
				'Fiş no D-7',
				'Esas kilo 288 kg',
				'Birim fiyat 140,00 ₺/kg',
				'Tutar 40.320 ₺'
			],
			sale: [
				'SATIŞ FİŞİ',
				'Fiş no S-3',
				'Brüt kilo 500 kg',
				'Randıman 50',
				'Esas kilo 500 kg',
				'Birim fiyat 160,00 ₺/kg',
				'Tutar 80.000 ₺'
			]
		} as const;
		const papers = [
			{ paper: 'a5', size: PAPERS.A5, marginMm: 10 },
			{ paper: 'roll80', size: PAPERS.roll80, marginMm: 4 }
		] as const;
		for (const { paper, size, marginMm } of papers) {
			await useReceiptPaper(paper);
			for (const [kind, parts] of Object.entries(slips)) {
				const at = `${kind} on ${paper}`;
				const { path, pages } = await receiptFromMenu(
					receiptIds[kind],
					`receipt-${kind}-${paper}.pdf`
				);
				assert.equal(pages.length, 1, at);
				const { width, height } = pages[0];
				assert.ok(near(width, size.width), `${at}: ${width} pt wide`);
				if ('height' in size) assert.ok(near(height, size.height), `${at}: ${height} pt high`);
				// A roll feeds only what the slip needs.
				else assert.ok(height > mm(60) && height < mm(180), `${at}: ${height} pt of roll`);
				assert.deepEqual(crowdedWords(pageWords(path, 1), width, mm(marginMm) * 0.9), [], at);
				const slip = folded(text(pages)[0]);
				for (const part of [
					DEMO_ORGANIZATION,
					...parts,
					`Tarih ${day}`,
					'Müşteri Fiş Sahibi',
					'Ürün Kâğıt Tombul',
					'BU FİŞTEN SONRA',
					'Emanet',
					'Bakiye',
					'Teslim eden',
					'Teslim alan',
					'Bu fiş fatura yerine geçmez.'
				])
					assert.ok(slip.includes(part), `${at} lacks "${part}": ${slip}`);
				// Not a tax document; a deposit has no price.
				assert.doesNotMatch(slip, /KDV|Stopaj|Tevkifat/, at);
				if (kind === 'deposit') assert.doesNotMatch(slip, /Tutar|Birim fiyat/, at);
			}
		}
	});

	it('saves a quick deposit and prints its receipt with "Kaydet ve yazdır"', async () => {
		await useReceiptPaper('a5');
		await open(browser, growerPath);
		await waitForPath(browser, growerPath);
		const form = browser.$('form[aria-label="Fındık Geldi kaydı"]');
		await form.waitForDisplayed({ timeout: TIMEOUT });
		for (const [id, value] of [
			['quick-gross', '250'],
			['quick-yield', '50']
		]) {
			const input = browser.$(`[id="${id}"]`);
			await input.click();
			await input.clearValue();
			await input.addValue(value);
		}
		const { pages } = await printedPdf(browser, 'receipt-quick.pdf', () =>
			browser.$('[aria-label="Kaydet ve yazdır"]').click()
		);
		await toast(browser, '250 kg fındık emanete alındı.');
		assert.equal(pages.length, 1);
		const slip = folded(text(pages)[0]);
		assert.ok(slip.includes('Brüt kilo 250 kg'), slip);
		// The custody after it: 1.040 + 250 kg held for the grower (400 and the direct purchase were bought).
		assert.ok(slip.includes('Emanet'), slip);
	});
});
