// The printed balance list, laid out page by page. WebKitGTK (2.50) prints no
// @page margin boxes, repeats no table heads and ignores @page margins (the
// shell's page setup decides them), so the pages are cut here: every part of a
// page has a fixed height in millimetres and each page carries its own table
// head and footer.
//
// WebKitGTK lays a print out at 1.25 CSS px per point of the printable area
// and scales that to paper: a laid-out millimetre is 0.9375 mm on paper.
import type { BalanceSheetLine } from '$lib/api';
import { LOCALE } from '$lib/format';
import type { BalanceView } from './balance-views';

/** The sheet and the margins the shell prints with, in mm on paper. */
export const PAPER = { widthMm: 210, heightMm: 297, topMm: 12, sideMm: 12, bottomMm: 16 } as const;

/** Paper millimetres to laid-out millimetres (96 px per inch laid out, 1.25 px per point). */
export const LAYOUT_PER_PAPER_MM = (1.25 * 72) / 96;

/** Heights in mm, as laid out (before the print scaling). */
export const PRINT_LAYOUT = {
	/** The A4 sheet minus the shell's margins. */
	pageMm: (PAPER.heightMm - PAPER.topMm - PAPER.bottomMm) * LAYOUT_PER_PAPER_MM,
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

/** The widest amount a view prints (lines and totals), in characters. */
export function amountChars(view: BalanceView): number {
	const amounts = [
		view.receivable.total,
		view.payable.total,
		...view.receivable.lines.map((l) => l.amount),
		...view.payable.lines.map((l) => l.amount)
	];
	return Math.max(...amounts.map((a) => paperNumber(a).length));
}

/**
 * The amount columns: 27 mm, wider when an amount would not fit, so that no
 * amount or total is ever cut. A digit is at most 1ch of the bold font.
 */
export function amountColumnWidth(view: BalanceView): string {
	return `max(27mm, calc(${amountChars(view)}ch + 3mm))`;
}
