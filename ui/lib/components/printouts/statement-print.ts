// The customer statement on A4: the period's lines oldest first, between the
// balance and custody the customer had at the period's start and at its end.
import type { Product } from '$lib/api';
import { formatKg, formatMoney } from '$lib/format';
import { balanceDisplay, KINDS, type StatementLine } from '$lib/ledger';
import { cellText } from '$lib/components/customer-detail/statement-columns';
import { PAPERS, cutPages, pageHeightMm, type PageCut } from '$lib/print';

/** Heights in laid-out mm. */
export const STATEMENT_LAYOUT = {
	pageMm: pageHeightMm(PAPERS.a4),
	/** Organization head, customer and period, opening figures. */
	sheetHeadMm: 44,
	tableHeadMm: 7,
	rowMm: 5.6,
	closingMm: 18,
	footerMm: 8
} as const;

/** The money balance and the custody per product, at one moment. */
export interface StatementFigures {
	balance: number;
	custody: { productId: string; kg: number }[];
}

const kgOf = (n: number | null | undefined) => n ?? 0;

/** Balance and custody before the first line: its running values less its own change. */
export function openingFigures(lines: readonly StatementLine[]): StatementFigures {
	const first = lines[0];
	const custody = new Map<string, number>();
	for (const line of lines) {
		if (!line.productId || custody.has(line.productId)) continue;
		custody.set(line.productId, kgOf(line.runningDepositKg) - kgOf(line.weightDeltaKg));
	}
	return {
		balance: first ? first.runningBalance - (first.balanceDelta ?? 0) : 0,
		custody: [...custody].map(([productId, kg]) => ({ productId, kg }))
	};
}

/** Balance and custody after the last line. */
export function closingFigures(lines: readonly StatementLine[]): StatementFigures {
	const custody = new Map<string, number>();
	for (const line of lines) {
		if (line.productId) custody.set(line.productId, kgOf(line.runningDepositKg));
	}
	return {
		balance: lines.at(-1)?.runningBalance ?? 0,
		custody: [...custody].map(([productId, kg]) => ({ productId, kg }))
	};
}

/** "Alacağımız 1.250,50 ₺", "Borcumuz 300 ₺" or "Hesap kapalı". */
export function balanceText(balance: number): string {
	const shown = balanceDisplay(balance);
	return shown.amount === null ? shown.short : `${shown.short} ${shown.amount}`;
}

/** The custody in kg, named per product when there are several. */
export function custodyText(
	custody: StatementFigures['custody'],
	products: readonly Pick<Product, 'id' | 'name'>[]
): string {
	if (custody.length === 0) return formatKg(0);
	if (custody.length === 1) return formatKg(custody[0].kg);
	const name = (id: string) => products.find((p) => p.id === id)?.name ?? 'Ürün';
	return custody.map((c) => `${name(c.productId)} ${formatKg(c.kg)}`).join(' · ');
}

/** One printed line: the texts of its cells. */
export interface StatementRow {
	date: string;
	kind: string;
	voucher: string;
	nut: string;
	custody: string;
	amount: string;
	balance: string;
	notes: string;
}

export function statementRow(line: StatementLine): StatementRow {
	const text = (id: Parameters<typeof cellText>[0]) => cellText(id, line, 'all').text;
	return {
		date: text('date'),
		kind: KINDS[line.type].label,
		voucher: text('voucher'),
		nut: text('nut'),
		custody: text('custody'),
		amount: formatMoney(line.amount, ''),
		balance: balanceText(line.runningBalance),
		notes: text('notes')
	};
}

export type StatementPage = PageCut<StatementRow> & { number: number };

export function statementPages(rows: readonly StatementRow[]): StatementPage[] {
	const l = STATEMENT_LAYOUT;
	const room = l.pageMm - l.footerMm - l.tableHeadMm;
	return cutPages(rows, {
		firstMm: room - l.sheetHeadMm,
		nextMm: room,
		closingMm: l.closingMm,
		rowMm: l.rowMm
	}).map((cut, i) => ({ ...cut, number: i + 1 }));
}

/** A column as wide as its longest text (in ch of the figures' font), never under `minMm`. */
export function columnWidth(texts: readonly string[], minMm: number): string {
	const chars = texts.reduce((n, t) => Math.max(n, t.length), 0);
	return `max(${minMm}mm, calc(${chars}ch + 2.4mm))`;
}

/** The window title while printing, which is also the print job's name. */
export function statementTitle(customerName: string, today: string): string {
	return `Hesap ekstresi ${customerName} ${today}`;
}
