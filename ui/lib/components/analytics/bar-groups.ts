// What the grouped bar charts draw: one group per activity point, one bar per
// series, the period's label on a thinned category axis.

import type { ActivityPoint, Bucket } from '$lib/api';
import { formatKg, formatMoney } from '$lib/format';
import { bucketLabel, thinnedLabels } from './chart-labels';

/** One bar of a group: which record field it shows, under which name and colour. */
export interface BarSeries {
	key: string;
	label: string;
	color: string;
	value: (point: ActivityPoint) => number;
}

// A missing figure draws as an empty bar rather than a gap in the group.
export const ACTIVITY_SERIES: readonly BarSeries[] = [
	{
		key: 'deposited',
		label: 'Gelen (esas kg)',
		color: 'var(--chart-1)',
		value: (p) => p.depositedPayableKg ?? 0
	},
	{
		key: 'purchased',
		label: 'Alınan (kg)',
		color: 'var(--chart-2)',
		value: (p) => p.purchasedKg ?? 0
	}
];

export const MONEY_SERIES: readonly BarSeries[] = [
	{
		key: 'purchased',
		label: 'Alım tutarı',
		color: 'var(--chart-2)',
		value: (p) => p.purchasedAmount ?? 0
	},
	{ key: 'payout', label: 'Ödeme', color: 'var(--chart-3)', value: (p) => p.payoutAmount ?? 0 },
	{
		key: 'collection',
		label: 'Tahsilat',
		color: 'var(--chart-4)',
		value: (p) => p.collectionAmount ?? 0
	}
];

/** What each grouped bar chart draws and how its tooltip writes the values. */
export const BAR_CHARTS = {
	/** Goods in (at base yield) and goods bought. */
	activity: { series: ACTIVITY_SERIES, format: (v: number) => formatKg(v) },
	/** Money paid for purchases, paid out and collected. */
	money: { series: MONEY_SERIES, format: (v: number) => formatMoney(v) }
} as const;

export type BarChartKind = keyof typeof BAR_CHARTS;

/**
 * One group of bars: its period, full label, axis text (blank when thinned
 * out), and under each series key that series' value.
 */
export interface BarGroup {
	period: string;
	label: string;
	axisLabel: string;
	[seriesKey: string]: string | number;
}

export function barGroups(
	points: readonly ActivityPoint[],
	bucket: Bucket,
	series: readonly BarSeries[]
): BarGroup[] {
	const labels = points.map((p) => bucketLabel(p.period, bucket));
	const axis = thinnedLabels(labels);
	return points.map((p, i) => ({
		...Object.fromEntries(series.map((s) => [s.key, s.value(p)])),
		period: p.period,
		label: labels[i],
		axisLabel: axis[i]
	}));
}

/** Whether anything came in: a deposit or a purchase in some period. */
export function hasActivity(points: readonly ActivityPoint[]): boolean {
	return points.some((p) => (p.depositCount ?? 0) > 0 || (p.purchasedKg ?? 0) > 0);
}

/**
 * What the chart shows, for those who cannot see it: each group's label with
 * every series' value, "3 Ağu: Gelen (esas kg) 1.040 kg, Alınan (kg) 300 kg; …".
 */
export function chartDescription(
	groups: readonly BarGroup[],
	series: readonly BarSeries[],
	format: (value: number) => string
): string {
	return groups
		.map(
			(g) => `${g.label}: ${series.map((s) => `${s.label} ${format(Number(g[s.key]))}`).join(', ')}`
		)
		.join('; ');
}
