// What the journal's cells show: a missing value or a 0 leaves the cell empty.

import { formatDate, formatKg, formatMoney, formatNumber, formatPricePerKg } from '$lib/format';
import type { LedgerEntry } from '$lib/ledger';

export const NO_BUYER = 'Alıcısız satış';

/** The formatted value, or '' for a missing value or 0. */
export function figure(value: number | null | undefined, format: (n: number) => string): string {
	return value === null || value === undefined || value === 0 ? '' : format(value);
}

export interface JournalCells {
	date: string;
	kg: string;
	yieldRate: string;
	payableKg: string;
	price: string;
	amount: string;
	/** "Fiş {voucherNo}" and the notes, joined by " · "; '' when neither. */
	detail: string;
}

export function journalCells(entry: LedgerEntry): JournalCells {
	const voucher = entry.voucherNo?.trim();
	const notes = entry.notes?.trim();
	return {
		date: formatDate(entry.entryDate),
		kg: figure(entry.grossWeightKg, formatKg),
		yieldRate: figure(entry.yieldRate, formatNumber),
		payableKg: figure(entry.payableWeightKg, formatKg),
		price: figure(entry.unitPrice, formatPricePerKg),
		amount: figure(entry.amount, formatMoney),
		detail: [voucher ? `Fiş ${voucher}` : '', notes ?? ''].filter((t) => t !== '').join(' · ')
	};
}

/** A sale without a buyer has no customer page. */
export function hasCustomer(entry: LedgerEntry): entry is LedgerEntry & { counterpartyId: string } {
	return !!entry.counterpartyId;
}
