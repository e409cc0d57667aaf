import { describe, expect, it } from 'vitest';
import type { StatementLine } from '$lib/ledger';
import {
	STATEMENT_LAYOUT,
	balanceText,
	closingFigures,
	custodyText,
	openingFigures,
	statementPages,
	statementRow
} from './statement-print';

const line = (over: Partial<StatementLine>): StatementLine => ({
	id: 'e',
	type: 'deposit',
	entryDate: '2026-09-01',
	runningBalance: 0,
	...over
});

// A season's lines: custody of two products and a running balance that did
// not start at zero.
const LINES: StatementLine[] = [
	line({
		id: 'a',
		productId: 'p1',
		weightDeltaKg: 100,
		runningDepositKg: 400,
		runningBalance: -50,
		balanceDelta: 0
	}),
	line({ id: 'b', type: 'payout', amount: 1000, balanceDelta: -1000, runningBalance: -1050 }),
	line({
		id: 'c',
		productId: 'p2',
		weightDeltaKg: 30,
		runningDepositKg: 30,
		runningBalance: -1050
	}),
	line({
		id: 'd',
		type: 'purchase',
		productId: 'p1',
		weightDeltaKg: -200,
		runningDepositKg: 200,
		amount: 5000,
		balanceDelta: 5000,
		runningBalance: 3950
	})
];
const PRODUCTS = [
	{ id: 'p1', name: 'Tombul' },
	{ id: 'p2', name: 'Sivri' }
];

describe('opening and closing figures', () => {
	it('takes each running value back by its line’s own change', () => {
		expect(openingFigures(LINES)).toEqual({
			balance: -50,
			custody: [
				{ productId: 'p1', kg: 300 },
				{ productId: 'p2', kg: 0 }
			]
		});
	});

	it('ends with the last running values of each product', () => {
		expect(closingFigures(LINES)).toEqual({
			balance: 3950,
			custody: [
				{ productId: 'p1', kg: 200 },
				{ productId: 'p2', kg: 30 }
			]
		});
	});

	it('is settled and empty without lines', () => {
		expect(openingFigures([])).toEqual({ balance: 0, custody: [] });
		expect(closingFigures([])).toEqual({ balance: 0, custody: [] });
	});
});

describe('texts', () => {
	it.each([
		[-1250.5, 'Alacağımız 1.250,50 ₺'],
		[300, 'Borcumuz 300 ₺'],
		[0, 'Hesap kapalı']
	])('balance %d → %s', (balance, text) => {
		expect(balanceText(balance)).toBe(text);
	});

	it('names the products only when there are several', () => {
		expect(custodyText([{ productId: 'p1', kg: 300 }], PRODUCTS)).toBe('300 kg');
		expect(custodyText(closingFigures(LINES).custody, PRODUCTS)).toBe(
			'Tombul 200 kg · Sivri 30 kg'
		);
		expect(custodyText([], PRODUCTS)).toBe('0 kg');
	});

	it('prints a line as on screen', () => {
		expect(statementRow({ ...LINES[3], voucherNo: 'F-12', notes: 'kuru' })).toEqual({
			date: '01.09.2026',
			kind: 'Fındık alındı',
			voucher: 'F-12',
			nut: '−200 kg',
			custody: '200 kg',
			amount: '5.000 ₺',
			balance: 'Borcumuz 3.950 ₺',
			notes: 'kuru'
		});
	});
});

describe('statementPages', () => {
	const rows = (n: number) =>
		Array.from({ length: n }, (_, i) => statementRow(line({ id: `l${i}` })));

	it('fits a short statement on one page with its closing', () => {
		const pages = statementPages(rows(10));
		expect(pages.map((p) => [p.number, p.first, p.last, p.rows.length])).toEqual([
			[1, true, true, 10]
		]);
	});

	it('spreads 200 lines over numbered pages, every line once and none past its page', () => {
		const pages = statementPages(rows(200));
		expect(pages.length).toBeGreaterThan(4);
		expect(pages.map((p) => p.number)).toEqual(pages.map((_, i) => i + 1));
		expect(pages.flatMap((p) => p.rows)).toHaveLength(200);
		const l = STATEMENT_LAYOUT;
		for (const p of pages) {
			const used =
				(p.first ? l.sheetHeadMm : 0) +
				l.tableHeadMm +
				p.rows.length * l.rowMm +
				(p.last ? l.closingMm : 0) +
				l.footerMm;
			expect(used).toBeLessThanOrEqual(l.pageMm + 1e-6);
		}
	});
});
