// What the activity chart draws: two bars per period, the period's label on
// a thinned category axis, values in compact numbers.

import type { ActivityPoint, Bucket } from '$lib/api';
import { formatDayMonth, formatMonthYear, LOCALE } from '$lib/format';

/** One group of bars; `period` is the band's key, the rest is what it shows. */
export interface ActivityRow {
	period: string;
	label: string;
	deposited: number;
	purchased: number;
}

export const ACTIVITY_SERIES = [
	{ key: 'deposited', label: 'Gelen (esas kg)', color: 'var(--chart-1)' },
	{ key: 'purchased', label: 'Alınan (kg)', color: 'var(--chart-2)' }
] as const;

export type ActivitySeriesKey = (typeof ACTIVITY_SERIES)[number]['key'];

/** At most this many category labels are written. */
export const MAX_AXIS_LABELS = 8;

/** "Ara 2026" for months, "15 Ara" for days and weeks. */
export function bucketLabel(period: string, bucket: Bucket): string {
	return bucket === 'month' ? formatMonthYear(period) : formatDayMonth(period);
}

export function activityRows(points: readonly ActivityPoint[], bucket: Bucket): ActivityRow[] {
	return points.map((p) => ({
		period: p.period,
		label: bucketLabel(p.period, bucket),
		deposited: p.depositedPayableKg ?? 0,
		purchased: p.purchasedKg ?? 0
	}));
}

/** Whether anything came in: a deposit or a purchase in some period. */
export function hasActivity(points: readonly ActivityPoint[]): boolean {
	return points.some((p) => (p.depositCount ?? 0) > 0 || (p.purchasedKg ?? 0) > 0);
}

/** Every k-th label is written, the first always: k = ⌈groups ÷ 8⌉. */
export function labelStep(groups: number): number {
	return Math.max(1, Math.ceil(groups / MAX_AXIS_LABELS));
}

/** Each row's axis label, blank where the axis is thinned. */
export function axisLabels(rows: readonly ActivityRow[]): Map<string, string> {
	const step = labelStep(rows.length);
	return new Map(rows.map((r, i) => [r.period, i % step === 0 ? r.label : '']));
}

const compact = new Intl.NumberFormat(LOCALE, {
	notation: 'compact',
	maximumFractionDigits: 1
});

/** Turkish compact notation for chart axes: 12.500 → "12,5 B", 3.000.000 → "3 Mn" (with a no-break space). */
export function compactNumber(value: number): string {
	return compact.format(value);
}
