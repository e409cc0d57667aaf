// What the positions and yield charts and the season table draw, shaped from the records.

import type { PositionPoint, SeasonSummary, YieldBucket } from '$lib/api';
import { dayOf, labelStep, utcMidnight, yieldBandLabel } from '$lib/components/analytics';
import { formatKg, formatLongDate } from '$lib/format';

export interface PositionRow {
	date: Date;
	owned: number;
	deposited: number;
}

/** Bottom to top, and in legend order. */
export const POSITION_SERIES = [
	{ key: 'owned', label: 'Aldığımız fındık', color: 'var(--chart-2)' },
	{ key: 'deposited', label: 'Emanetteki fındık', color: 'var(--chart-1)' }
] as const;

/**
 * Where the time axis writes its labels: at the start of the periods
 * themselves, thinned like the bar charts' labels, so each label names a period.
 */
export function positionTicks(rows: readonly PositionRow[]): Date[] {
	const step = labelStep(rows.length);
	return rows.filter((_, i) => i % step === 0).map((r) => r.date);
}

/** The tooltip of a hovered period: its day written out and each series in kilograms. */
export function positionTooltip(row: PositionRow): {
	heading: string;
	items: { key: string; label: string; color: string; value: string }[];
} {
	return {
		heading: formatLongDate(dayOf(row.date)),
		items: POSITION_SERIES.map((s) => ({ ...s, value: formatKg(row[s.key]) }))
	};
}

export function positionRows(points: readonly PositionPoint[]): PositionRow[] {
	return points.map((p) => ({
		date: utcMidnight(p.period),
		owned: p.ownedKg,
		deposited: p.depositedKg
	}));
}

export interface YieldRow {
	label: string;
	kg: number;
}

export function yieldRows(buckets: readonly YieldBucket[]): YieldRow[] {
	return buckets.map((b) => ({ label: yieldBandLabel(b.lower, b.upper), kg: b.grossWeightKg }));
}

/** Whether any deposit came in: otherwise the yield chart gives way to a note. */
export function hasDeposits(buckets: readonly YieldBucket[]): boolean {
	return buckets.some((b) => b.depositCount > 0);
}

/** Newest first: the server lists the seasons oldest first. */
export function seasonRows(seasons: readonly SeasonSummary[]): SeasonSummary[] {
	return [...seasons].reverse();
}
