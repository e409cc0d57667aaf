// The stat strip of the reports page: the activity points of the period summed up.

import type { ActivityPoint } from '$lib/api';
import { formatKg, formatMoney, formatNumber, formatPricePerKg } from '$lib/format';
import type { StatCell } from '../stat-strip';

export interface ActivityTotals {
	grossKg: number;
	payableKg: number;
	/** Weighted by gross weight; null when nothing was weighed in. */
	averageYield: number | null;
	boughtKg: number;
	boughtAmount: number;
	/** Null when nothing was bought. */
	averagePrice: number | null;
	payouts: number;
	collections: number;
}

// Added in hundredths: the figures carry two decimals, and 0.1 + 0.2 + 0.7
// must come to a whole 1 ₺, not 0.9999….
const sum = (points: readonly ActivityPoint[], value: (p: ActivityPoint) => number) =>
	points.reduce((total, p) => total + Math.round(value(p) * 100), 0) / 100;

export function activityTotals(points: readonly ActivityPoint[]): ActivityTotals {
	const grossKg = sum(points, (p) => p.depositedGrossKg);
	// A period without a yield counts with 0 over its weight.
	const yieldWeight = points.reduce(
		(total, p) => total + (p.averageYieldRate ?? 0) * p.depositedGrossKg,
		0
	);
	const boughtKg = sum(points, (p) => p.purchasedKg);
	const boughtAmount = sum(points, (p) => p.purchasedAmount);
	return {
		grossKg,
		payableKg: sum(points, (p) => p.depositedPayableKg),
		averageYield: grossKg === 0 ? null : yieldWeight / grossKg,
		boughtKg,
		boughtAmount,
		averagePrice: boughtKg === 0 ? null : boughtAmount / boughtKg,
		payouts: sum(points, (p) => p.payoutAmount),
		collections: sum(points, (p) => p.collectionAmount)
	};
}

export function activityStatCells(totals: ActivityTotals): StatCell[] {
	return [
		{
			label: 'Gelen fındık (esas)',
			value: formatKg(totals.payableKg),
			hint: `Tartılan ${formatKg(totals.grossKg)} · ort. randıman ${formatNumber(totals.averageYield)}`
		},
		{
			label: 'Aldığımız fındık',
			value: formatKg(totals.boughtKg),
			hint: `Ortalama fiyat ${formatPricePerKg(totals.averagePrice)}`
		},
		{ label: 'Alım tutarı', value: formatMoney(totals.boughtAmount) },
		{ label: 'Ödemeler', value: formatMoney(totals.payouts) },
		{ label: 'Tahsilat', value: formatMoney(totals.collections) }
	];
}
