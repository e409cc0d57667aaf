// The weighing receipt: one page with an entry's figures and the customer's
// standing after it. Not a tax document: no VAT or withholding lines.
import type { Product } from '$lib/api';
import { formatDate, formatKg, formatMoney, formatNumber, formatPricePerKg } from '$lib/format';
import type { EntryKind, LedgerEntry } from '$lib/ledger';
import type { PaperId } from '$lib/print';
import { balanceText } from './statement-print';

export type ReceiptPaper = Extract<PaperId, 'a5' | 'roll80'>;

export const RECEIPT_PAPERS: readonly { value: ReceiptPaper; label: string }[] = [
	{ value: 'a5', label: 'A5 kâğıt' },
	{ value: 'roll80', label: '80 mm rulo' }
];

const PAPER_KEY = 'ledgora.receiptPaper';

/** This machine's receipt paper; A5 until one is chosen. */
export function receiptPaper(storage: Pick<Storage, 'getItem'> = localStorage): ReceiptPaper {
	const stored = storage.getItem(PAPER_KEY);
	return RECEIPT_PAPERS.find((p) => p.value === stored)?.value ?? 'a5';
}

export function chooseReceiptPaper(
	paper: ReceiptPaper,
	storage: Pick<Storage, 'setItem'> = localStorage
): void {
	storage.setItem(PAPER_KEY, paper);
}

/** The kinds a receipt is printed for: what goes over the scale. */
export function hasReceipt(kind: EntryKind): boolean {
	return kind === 'deposit' || kind === 'purchase' || kind === 'sale';
}

const TITLES: Partial<Record<EntryKind, string>> = {
	deposit: 'Emanet Fişi',
	purchase: 'Alım Fişi',
	sale: 'Satış Fişi'
};

export function receiptTitle(kind: EntryKind): string {
	return TITLES[kind] ?? 'Fiş';
}

/** The voucher number when the entry has one, else its id. */
export function receiptNumber(entry: Pick<LedgerEntry, 'id' | 'voucherNo'>): string {
	return entry.voucherNo?.trim() || entry.id;
}

/** The customer's custody of the entry's product and money balance right after the entry. */
export interface StandingAfter {
	custodyKg: number | null;
	balance: number;
}

export interface ReceiptLine {
	label: string;
	value: string;
	/** The figure the receipt is about: printed larger. */
	strong?: boolean;
}

const given = (n: number | null | undefined): n is number => n !== null && n !== undefined;

/** The entry's figures, each only where the kind has it. */
export function receiptLines(
	entry: LedgerEntry,
	product: Pick<Product, 'name' | 'baseYieldRate'> | null
): ReceiptLine[] {
	const lines: ReceiptLine[] = [];
	if (product) lines.push({ label: 'Ürün', value: product.name });
	if (given(entry.grossWeightKg))
		lines.push({ label: 'Brüt kilo', value: formatKg(entry.grossWeightKg) });
	if (given(entry.yieldRate))
		lines.push({ label: 'Randıman', value: formatNumber(entry.yieldRate) });
	const base = entry.baseYieldRate ?? product?.baseYieldRate;
	if (given(entry.yieldRate) && given(base))
		lines.push({ label: 'Baz randıman', value: formatNumber(base) });
	if (given(entry.payableWeightKg))
		lines.push({
			label: 'Esas kilo',
			value: formatKg(entry.payableWeightKg),
			strong: !given(entry.amount)
		});
	if (given(entry.unitPrice))
		lines.push({ label: 'Birim fiyat', value: formatPricePerKg(entry.unitPrice) });
	if (given(entry.amount))
		lines.push({ label: 'Tutar', value: formatMoney(entry.amount), strong: true });
	return lines;
}

export function standingLines(after: StandingAfter): ReceiptLine[] {
	return [
		{ label: 'Emanet', value: given(after.custodyKg) ? formatKg(after.custodyKg) : formatKg(0) },
		{ label: 'Bakiye', value: balanceText(after.balance) }
	];
}

/** "16.12.2026 14:05": the entry's day and the time the entry was made. */
export function receiptStamp(entryDate: string, time: string): string {
	return `${formatDate(entryDate)} ${time}`;
}
