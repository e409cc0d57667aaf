import { formatKg, formatMoney, formatNumber, formatPricePerKg } from '$lib/format';
import type { LedgerEntry } from './records';

type SummaryFields = Pick<
	LedgerEntry,
	'type' | 'grossWeightKg' | 'yieldRate' | 'payableWeightKg' | 'unitPrice' | 'amount' | 'voucherNo'
>;

/**
 * One line describing an entry, for delete confirmations and recent-entry
 * lists: "1.000 kg · randıman 52 → 1.040 kg", "500 kg × 145,00 ₺/kg = 72.500 ₺".
 * Absent numbers show as "—".
 */
export function entrySummary(entry: SummaryFields): string {
	const hasYield =
		entry.yieldRate !== null && entry.yieldRate !== undefined && entry.yieldRate !== 0;
	const priced = `${formatKg(entry.payableWeightKg)} × ${formatPricePerKg(entry.unitPrice)} = ${formatMoney(entry.amount)}`;
	const weighed = `${formatKg(entry.grossWeightKg)} · randıman ${formatNumber(entry.yieldRate)} → ${formatKg(entry.payableWeightKg)}`;
	switch (entry.type) {
		case 'deposit':
			return hasYield ? weighed : `${formatKg(entry.grossWeightKg)} · randımansız`;
		case 'purchase':
			return priced;
		case 'sale':
			return hasYield
				? `${weighed} × ${formatPricePerKg(entry.unitPrice)} = ${formatMoney(entry.amount)}`
				: priced;
		case 'invoice':
			return `Fatura ${entry.voucherNo ?? ''} · KDV %${formatNumber(entry.unitPrice)} = ${formatMoney(entry.amount)}`;
		case 'payout':
		case 'collection':
			return formatMoney(entry.amount);
	}
}

/**
 * The custody line of purchase forms: what the customer owes us in nuts when
 * custody is below 0, else what we hold for them.
 */
export function custodyText(custodyKg: number): string {
	return custodyKg < 0
		? `Fındık alacağımız ${formatKg(-custodyKg)}`
		: `Emanette ${formatKg(custodyKg)}`;
}
