import { describe, expect, it } from 'vitest';
import { moneyView, nutView } from './balance-views';
import { line, lines, nutProductEntry, sheet } from './fixtures';
import {
	PRINT_LAYOUT,
	amountColumnWidth,
	pairedRows,
	paperNumber,
	printPages,
	printTitle
} from './print-layout';

const money = (receivable: number, payable: number) =>
	moneyView(
		sheet({
			money: {
				receivable: lines('r', receivable),
				payable: lines('p', payable),
				totalReceivable: 0,
				totalPayable: 0
			}
		})
	);

describe('paperNumber', () => {
	it.each([
		[1234.5, '1.234,50'],
		[7500, '7.500,00'],
		[0, '0,00'],
		[-0.001, '0,00'],
		[-120, '-120,00'],
		[0.125, '0,13']
	])('%d → %s', (value, text) => {
		expect(paperNumber(value)).toBe(text);
	});
});

describe('pairedRows', () => {
	it('pairs 3 lines with 8 in 8 rows, the shorter side empty below', () => {
		const rows = pairedRows(lines('r', 3), lines('p', 8));
		expect(rows).toHaveLength(8);
		expect(rows.map((r) => [r.receivable?.rank ?? null, r.payable?.rank ?? null])).toEqual([
			[1, 1],
			[2, 2],
			[3, 3],
			[null, 4],
			[null, 5],
			[null, 6],
			[null, 7],
			[null, 8]
		]);
	});

	it('keeps one row when both sides are empty', () => {
		expect(pairedRows([], [])).toEqual([{ receivable: null, payable: null }]);
	});
});

describe('printPages', () => {
	const room = (first: boolean) =>
		PRINT_LAYOUT.pageMm -
		PRINT_LAYOUT.footerMm -
		PRINT_LAYOUT.tableHeadMm -
		(first ? PRINT_LAYOUT.sheetHeadMm : 0);
	const fit = (mm: number) => Math.floor(mm / PRINT_LAYOUT.rowMm + 1e-9);
	const firstWithTotal = fit(room(true) - PRINT_LAYOUT.totalMm);
	const firstFull = fit(room(true));
	const nextWithTotal = fit(room(false) - PRINT_LAYOUT.totalMm);

	it('prints both views on one page each, numbered through', () => {
		const pages = printPages([money(0, 2), nutView(nutProductEntry('p1', 'Tombul'))]);
		expect(pages.map((p) => [p.number, p.view.kind, p.first, p.last, p.rows.length])).toEqual([
			[1, 'money', true, true, 2],
			[2, 'hazelnut', true, true, 1]
		]);
	});

	it('fills a first page exactly when the total still fits', () => {
		const pages = printPages([money(firstWithTotal, 0)]);
		expect(pages).toHaveLength(1);
		expect(pages[0].rows).toHaveLength(firstWithTotal);
	});

	it('never leaves the total row alone on a page', () => {
		// The rows fill the first page without the total: one row moves on with it.
		const pages = printPages([money(firstFull, 1)]);
		expect(pages.map((p) => [p.first, p.last, p.rows.length])).toEqual([
			[true, false, firstFull - 1],
			[false, true, 1]
		]);
	});

	it('cuts a long list into full pages and keeps every row once, in order', () => {
		const count = firstFull + nextWithTotal + 5;
		const pages = printPages([money(count, 3)]);
		expect(pages.map((p) => p.rows.length)).toEqual([
			firstFull,
			fit(room(false)),
			count - firstFull - fit(room(false))
		]);
		expect(pages.flatMap((p) => p.rows.map((r) => r.receivable?.rank))).toEqual(
			Array.from({ length: count }, (_, i) => i + 1)
		);
		expect(pages.map((p) => [p.number, p.first, p.last])).toEqual([
			[1, true, false],
			[2, false, false],
			[3, false, true]
		]);
	});

	it('lays nothing out without views', () => {
		expect(printPages([])).toEqual([]);
	});
});

describe('printTitle', () => {
	it('names the job after the list and the day', () => {
		expect(printTitle('2026-12-16')).toBe('Borç-Alacak 2026-12-16');
	});
});

describe('amountColumnWidth', () => {
	it.each([
		['small amounts keep 27 mm', 1, 350, 'max(27mm, calc(6ch + 3mm))'],
		// 12 integer digits on a line; the total of two of them has 13.
		['the largest amounts widen it', 2, 999_999_999_999.99, 'max(27mm, calc(20ch + 3mm))']
	])('%s', (_, count, amount, width) => {
		const receivable = Array.from({ length: count }, (_, i) => line(`r${i}`, `R ${i}`, amount));
		const view = moneyView(
			sheet({
				money: {
					receivable,
					payable: [line('p1', 'P', 1)],
					totalReceivable: amount * count,
					totalPayable: 1
				}
			})
		);
		expect(amountColumnWidth(view)).toBe(width);
	});
});
