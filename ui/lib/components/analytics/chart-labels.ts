// Labels the analytics charts write on their axes and in their tooltips.

import type { Bucket } from '$lib/api';
import { formatDayMonth, formatMonthYear, formatNumber, LOCALE, type IsoDate } from '$lib/format';

/** "Oca 2025" for monthly periods, otherwise "5 Oca". */
export function bucketLabel(period: IsoDate, bucket: Bucket): string {
	return bucket === 'month' ? formatMonthYear(period) : formatDayMonth(period);
}

/** Most category labels an axis writes. */
export const MAX_AXIS_LABELS = 8;

/**
 * The axis text of each category: with more than eight, only every k-th is
 * written (k = count ÷ 8 rounded up, starting with the first), the rest blank.
 */
export function thinnedLabels(labels: readonly string[]): string[] {
	const step = labelStep(labels.length);
	return labels.map((label, i) => (i % step === 0 ? label : ''));
}

/** Every how many categories a label is written. */
export function labelStep(count: number): number {
	return Math.max(1, Math.ceil(count / MAX_AXIS_LABELS));
}

const compact = new Intl.NumberFormat(LOCALE, { notation: 'compact', maximumFractionDigits: 1 });

/** Value-axis ticks: "1,5 B", "2 Mn". */
export function compactNumber(value: number): string {
	return compact.format(value);
}

/** A yield band: "47" for a band of width 1, else "47,5–49". */
export function yieldBandLabel(lower: number, upper: number): string {
	// Compared in hundredths: the bounds are decimals with two places.
	return Math.round((upper - lower) * 100) === 100
		? formatNumber(lower)
		: `${formatNumber(lower)}–${formatNumber(upper)}`;
}

/** The day of a time-axis tick or hovered point, placed at UTC midnight. */
export function dayOf(date: Date): IsoDate {
	return date.toISOString().slice(0, 10);
}

/** UTC midnight of a calendar day, where a time scale places it. */
export function utcMidnight(day: IsoDate): Date {
	return new Date(`${day.slice(0, 10)}T00:00:00Z`);
}
