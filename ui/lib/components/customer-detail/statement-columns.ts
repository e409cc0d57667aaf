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
import type { StatementLine } from '$lib/ledger';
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
}

const col = (id: ColumnId, header: string, right = true, medium = false): StatementColumn => ({
	id,
	header,
	right,
	medium
});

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
		col('gross', 'Kilo'),
		col('yield', 'Randıman'),
		col('payable', 'Esas kilo'),
		col('price', 'Fiyat'),
		col('amount', 'Tutar', true, true),
		col('balance', 'Bakiye'),
		col('invoice', 'Fatura', false)
	],
	payout: [col('amount', 'Tutar', true, true), col('balance', 'Bakiye')],
	collection: [col('amount', 'Tutar', true, true), col('balance', 'Bakiye')]
};

/** The columns of a tab's table, from "Tarih" to the options column. */
export function statementColumns(tab: Exclude<CustomerTab, 'invoices'>): StatementColumn[] {
	return [
		col('date', 'Tarih', false),
		...MIDDLE[tab],
		col('voucher', 'Fiş no', false),
		col('notes', 'Not', false),
		col('options', '', false)
	];
}

export interface CellText {
	text: string;
	muted: boolean;
}

const changes = (n: number | null | undefined): n is number =>
	n !== null && n !== undefined && n !== 0;

/**
 * The text of a cell. In the account summary, "Fındık" and "Tutar" are muted
 * on lines that move neither the custody nor the money.
 */
export function cellText(id: ColumnId, line: StatementLine, tab: CustomerTab): CellText {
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
			return plain(formatKg(line.runningDepositKg, ''));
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

/** The lines as the table lists them: newest first. */
export function newestFirst<T>(lines: readonly T[]): T[] {
	return [...lines].reverse();
}
