// The home page's stat strip: six figures of the organization's position for
// one product, from the analytics summary.

import type { AnalyticsSummary, ProductSummary } from '$lib/api';
import type { StatCell } from '$lib/components/stat-strip';
import { formatKg, formatMoney, formatPricePerKg } from '$lib/format';
import { toCents } from '$lib/ledger';

/** The strip shows six cells, and six placeholders while it loads. */
export const SUMMARY_CELL_COUNT = 6;

const EMPTY: ProductSummary = {
	productId: '',
	stockKg: 0,
	depositedKg: 0,
	ownedKg: 0,
	purchasedKg: 0,
	soldKg: 0
};

/** The product's summary, else the first one, else all zero. */
export function productSummaryFor(
	summary: AnalyticsSummary,
	productId: string | null | undefined
): ProductSummary {
	const list = summary.products ?? [];
	return (productId ? list.find((p) => p.productId === productId) : undefined) ?? list[0] ?? EMPTY;
}

const present = (n: number | null | undefined): n is number =>
	n !== null && n !== undefined && Number.isFinite(n) && n !== 0;

/**
 * (price − cost) × owned kg, as whole lira rounded half up on its absolute
 * value; null unless both cost and price are known and not 0. Worked in
 * hundredths so that 42,50 × 1.000 never drifts.
 */
export function stockGain(
	averageUnitCost: number | null | undefined,
	currentUnitPrice: number | null | undefined,
	ownedKg: number | null | undefined
): { gain: boolean; amount: number } | null {
	if (!present(averageUnitCost) || !present(currentUnitPrice)) return null;
	const cost = toCents(averageUnitCost);
	const price = toCents(currentUnitPrice);
	const owned = toCents(ownedKg ?? 0);
	if (cost === null || price === null || owned === null) return null;
	// Kuruş × centi-kg: ten-thousandths of a lira.
	const g = (price - cost) * owned;
	const magnitude = g < 0n ? -g : g;
	return { gain: g >= 0n, amount: Number((2n * magnitude + 10_000n) / 20_000n) };
}

function ownedHint(p: ProductSummary): string {
	if (present(p.soldKg))
		return `Alınan ${formatKg(p.purchasedKg ?? 0)} · satılan ${formatKg(p.soldKg)}`;
	if (present(p.averageUnitCost)) return `Ort. maliyet ${formatPricePerKg(p.averageUnitCost)}`;
	return 'Henüz alım yok';
}

export function summaryCells(
	summary: AnalyticsSummary,
	productId: string | null | undefined
): StatCell[] {
	const p = productSummaryFor(summary, productId);
	const stock = p.stockKg ?? 0;
	const gain = stockGain(p.averageUnitCost, p.currentUnitPrice, p.ownedKg);
	return [
		{
			label: 'Depodaki fındık',
			value: formatKg(stock),
			hint: 'Gelen − satılan, emanet dahil',
			alert: stock < 0
		},
		{
			label: 'Emanetteki fındık',
			value: formatKg(p.depositedKg ?? 0),
			hint: present(p.depositReceivableKg)
				? `Fındık alacağımız ${formatKg(p.depositReceivableKg)}`
				: 'Müşterilerin bizdeki fındığı'
		},
		{ label: 'Kendi stoğumuz', value: formatKg(p.ownedKg ?? 0), hint: ownedHint(p) },
		{
			label: 'Stok değeri (bugünkü fiyat)',
			value: formatMoney(p.stockValue),
			hint: gain
				? `Maliyete göre ${gain.gain ? 'kâr' : 'zarar'} ${formatMoney(gain.amount)}`
				: undefined
		},
		{ label: 'Müşterilere borcumuz', value: formatMoney(summary.totalPayable ?? 0) },
		{ label: 'Müşterilerden alacağımız', value: formatMoney(summary.totalReceivable ?? 0) }
	];
}
