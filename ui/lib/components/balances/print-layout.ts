// The printed balance list, laid out page by page. WebKitGTK (2.50) prints no
// @page margin boxes, repeats no table heads and ignores @page margins (the
// print dialog's page setup decides them), so the pages are cut here: every
// part of a page has a fixed height in millimetres and each page carries its
// own table head and footer.
//
// WebKitGTK lays an A4 print out about 174 mm wide and scales that to the
// printable width, so the printable height is 246-252 mm at the usual margins
// (none, the dialog's 6.35 mm, or 12/16 mm); a page of 240 mm fits all of them.
import type { BalanceSheetLine } from '$lib/api';
import { LOCALE } from '$lib/format';
import type { BalanceView } from './balance-views';

/** Heights in mm, as laid out (before the print scaling). */
export const PRINT_LAYOUT = {
	pageMm: 240,
	/** Organization head and summary row, on a view's first page. */
	sheetHeadMm: 36,
	/** The two head rows of the table. */
	tableHeadMm: 13,
	rowMm: 6.2,
	totalMm: 8,
	footerMm: 8
} as const;

export type PrintLayout = typeof PRINT_LAYOUT;

export interface PrintLine {
	rank: number;
	line: BalanceSheetLine;
}

/** One body row: the i-th line of each side, null where a side has run out. */
export interface PrintRow {
	receivable: PrintLine | null;
	payable: PrintLine | null;
}

export interface PrintPage {
	view: BalanceView;
	/** From 1, across the whole document. */
	number: number;
	/** The view's first page carries the organization head and the summary. */
	first: boolean;
	/** The view's last page carries the total row. */
	last: boolean;
	rows: PrintRow[];
}

const twoDecimals = new Intl.NumberFormat(LOCALE, {
	minimumFractionDigits: 2,
	maximumFractionDigits: 2
});

/** Paper always shows two decimals: 1234.5 → "1.234,50"; no sign on a zero. */
export function paperNumber(value: number): string {
	const text = twoDecimals.format(value);
	return /^-[0,.]+$/.test(text) ? text.slice(1) : text;
}

/** Pairs the sides row by row: as many rows as the longer side, at least one. */
export function pairedRows(
	receivable: readonly BalanceSheetLine[],
	payable: readonly BalanceSheetLine[]
): PrintRow[] {
	const count = Math.max(receivable.length, payable.length, 1);
	const at = (lines: readonly BalanceSheetLine[], i: number): PrintLine | null =>
		i < lines.length ? { rank: i + 1, line: lines[i] } : null;
	return Array.from({ length: count }, (_, i) => ({
		receivable: at(receivable, i),
		payable: at(payable, i)
	}));
}

function rowsFitting(heightMm: number, layout: PrintLayout): number {
	// A hair of slack so that 6.2 mm steps do not lose a row to rounding.
	return Math.floor((heightMm + 1e-9) / layout.rowMm);
}

/** Cuts each view's rows into pages; views follow each other, each from a new page. */
export function printPages(
	views: readonly BalanceView[],
	layout: PrintLayout = PRINT_LAYOUT
): PrintPage[] {
	const pages: PrintPage[] = [];
	for (const view of views) {
		const rows = pairedRows(view.receivable.lines, view.payable.lines);
		let start = 0;
		let first = true;
		for (;;) {
			const room =
				layout.pageMm - layout.footerMm - layout.tableHeadMm - (first ? layout.sheetHeadMm : 0);
			const withTotal = rowsFitting(room - layout.totalMm, layout);
			const left = rows.length - start;
			if (left <= withTotal) {
				pages.push({ view, number: 0, first, last: true, rows: rows.slice(start) });
				break;
			}
			// The total row never stands alone: keep at least one row for the last page.
			const take = Math.min(rowsFitting(room, layout), left - 1);
			pages.push({ view, number: 0, first, last: false, rows: rows.slice(start, start + take) });
			start += take;
			first = false;
		}
	}
	return pages.map((page, i) => ({ ...page, number: i + 1 }));
}

/** The window title while printing, which is also the print job's name. */
export function printTitle(today: string): string {
	return `Borç-Alacak ${today}`;
}
