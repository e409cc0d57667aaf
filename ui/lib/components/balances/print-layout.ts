// The printed balance list, laid out page by page on A4: each page carries its
// own table head and foot (WebKitGTK repeats no table heads).
import type { BalanceSheetLine } from '$lib/api';
import { PAPERS, cutPages, pageHeightMm, paperNumber } from '$lib/print';
import type { BalanceView } from './balance-views';

export { paperNumber };

/** Heights in mm, as laid out (before the print scaling). */
export const PRINT_LAYOUT = {
	/** The A4 sheet minus the shell's margins. */
	pageMm: pageHeightMm(PAPERS.a4),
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

/** Cuts each view's rows into pages; views follow each other, each from a new page. */
export function printPages(
	views: readonly BalanceView[],
	layout: PrintLayout = PRINT_LAYOUT
): PrintPage[] {
	const room = layout.pageMm - layout.footerMm - layout.tableHeadMm;
	const pages = views.flatMap((view) =>
		cutPages(pairedRows(view.receivable.lines, view.payable.lines), {
			firstMm: room - layout.sheetHeadMm,
			nextMm: room,
			closingMm: layout.totalMm,
			rowMm: layout.rowMm
		}).map((cut) => ({ view, number: 0, ...cut }))
	);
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
