// The statement table's columns per tab and the texts of their cells. Cells
// drawn as components (kind badge, balance badge, invoice link, row menu) only
// name their column here.

import {
	formatDate,
	formatKg,
	formatMoney,
	formatNumber,
	formatPricePerKg,
	formatSigned,
	MISSING
} from '$lib/format';
import type { Counterparty, StatementLine } from '$lib/ledger';
import type { CustomerTab } from './tabs';

export type ColumnId =
	| 'date'
	| 'kind'
	| 'nut'
	| 'custody'
	| 'amount'
	| 'balance'
	| 'gross'
	| 'yield'
	| 'adjustment'
	| 'payable'
	| 'price'
	| 'invoice'
	| 'voucher'
	| 'notes'
	| 'options';

export interface StatementColumn {
	id: ColumnId;
	header: string;
	right: boolean;
	/** Medium weight for the column's main figure. */
	medium: boolean;
	/**
	 * Left out of a narrow table: a sale's gross weight, yield and price (all in
	 * its entry; the table keeps what it weighed and cost); on the other tabs,
	 * whose figures need the room, the voucher and notes, shown under the date.
	 */
	wideOnly: boolean;
}

const col = (id: ColumnId, header: string, right = true, medium = false): StatementColumn => ({
	id,
	header,
	right,
	medium,
	wideOnly: false
});
const wideOnly = (column: StatementColumn): StatementColumn => ({ ...column, wideOnly: true });

const MIDDLE: Readonly<Record<Exclude<CustomerTab, 'invoices'>, StatementColumn[]>> = {
	all: [
		col('kind', 'İşlem', false),
		col('nut', 'Fındık'),
		col('custody', 'Emanet'),
		col('amount', 'Tutar'),
		col('balance', 'Bakiye')
	],
	deposit: [
		col('gross', 'Kilo'),
		col('yield', 'Randıman'),
		col('adjustment', 'R. farkı'),
		col('payable', 'Esas kilo', true, true),
		col('custody', 'Emanet')
	],
	purchase: [
		col('payable', 'Kilo (esas)'),
		col('price', 'Fiyat'),
		col('amount', 'Tutar', true, true),
		col('custody', 'Emanet'),
		col('balance', 'Bakiye')
	],
	sale: [
		wideOnly(col('gross', 'Kilo')),
		wideOnly(col('yield', 'Randıman')),
		col('payable', 'Esas kilo'),
		wideOnly(col('price', 'Fiyat')),
		col('amount', 'Tutar', true, true),
		col('balance', 'Bakiye'),
		col('invoice', 'Fatura', false)
	],
	payout: [col('amount', 'Tutar', true, true), col('balance', 'Bakiye')],
	collection: [col('amount', 'Tutar', true, true), col('balance', 'Bakiye')]
};

/** The columns of a tab's table, from "Tarih" to the options column. */
export function statementColumns(tab: Exclude<CustomerTab, 'invoices'>): StatementColumn[] {
	const detail = tab === 'sale' ? col : (...c: Parameters<typeof col>) => wideOnly(col(...c));
	return [
		col('date', 'Tarih', false),
		...MIDDLE[tab],
		detail('voucher', 'Fiş no', false),
		detail('notes', 'Not', false),
		col('options', '', false)
	];
}

export interface CellText {
	text: string;
	muted: boolean;
}

const changes = (n: number | null | undefined): n is number =>
	n !== null && n !== undefined && n !== 0;

/** Custody below 0 (nuts the grower owes us) with the minus of the other signed figures. */
function custodyText(kg: number | null | undefined): string {
	if (kg === null || kg === undefined) return '';
	return kg < 0 ? `\u2212${formatKg(-kg)}` : formatKg(kg);
}

/**
 * The text of a cell. In the account summary, "Fındık" and "Tutar" are muted
 * on lines that move neither the custody nor the money. A buyer (`owner`
 * `company`) keeps no nuts with us: its custody cells stay empty.
 */
export function cellText(
	id: ColumnId,
	line: StatementLine,
	tab: CustomerTab,
	owner: Counterparty['kind'] = 'person'
): CellText {
	const plain = (text: string, muted = false): CellText => ({ text, muted });
	switch (id) {
		case 'date':
			return plain(formatDate(line.entryDate));
		case 'nut': {
			if (changes(line.weightDeltaKg)) return plain(`${formatSigned(line.weightDeltaKg)} kg`);
			if (line.type === 'sale') return plain(formatKg(line.payableWeightKg));
			return plain(MISSING, true);
		}
		case 'custody':
			return plain(owner === 'company' ? '' : custodyText(line.runningDepositKg));
		case 'amount': {
			const text = formatMoney(line.amount);
			if (tab !== 'all') return plain(text);
			const counts =
				line.amount !== null && line.amount !== undefined && changes(line.balanceDelta);
			return plain(text, !counts);
		}
		case 'gross':
			return plain(formatKg(line.grossWeightKg));
		case 'yield':
			return plain(formatNumber(line.yieldRate));
		case 'adjustment':
			return plain(formatSigned(line.yieldAdjustmentKg));
		case 'payable':
			return plain(formatKg(line.payableWeightKg));
		case 'price':
			return plain(formatPricePerKg(line.unitPrice));
		case 'voucher':
			return plain(line.voucherNo ?? '', true);
		case 'notes':
			return plain(line.notes ?? '', true);
		default:
			// Drawn as components.
			return plain('');
	}
}

/** What a narrow table shows under the date: "Fiş {voucherNo}" and the notes. */
export function lineDetail(line: StatementLine): string {
	const voucher = line.voucherNo?.trim();
	return [voucher ? `Fiş ${voucher}` : '', line.notes?.trim() ?? ''].filter((t) => t).join(' · ');
}

/** The lines as the table lists them: newest first. */
export function newestFirst<T>(lines: readonly T[]): T[] {
	return [...lines].reverse();
}
