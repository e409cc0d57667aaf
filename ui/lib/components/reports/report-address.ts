// What the reports page reads from its address: the period, the bucket and the
// ranking measure, each with its fallback, and how its controls change it.

import type { Bucket, RankingMetric } from '$lib/api';
import { addDays, todayIso, type IsoDate } from '$lib/format';
import { presetRange, type PresetValue } from '$lib/products';
import { addressWith } from '../list-address';

/** The periods the page offers, in the order offered. */
export const REPORT_PERIODS = [
	'week',
	'month',
	'season',
	'last-season',
	'all'
] as const satisfies readonly PresetValue[];
export type ReportPeriod = (typeof REPORT_PERIODS)[number];

export const BUCKETS: readonly { value: Bucket; label: string }[] = [
	{ value: 'day', label: 'Günlük' },
	{ value: 'week', label: 'Haftalık' },
	{ value: 'month', label: 'Aylık' }
];

export const RANKING_METRICS: readonly { value: RankingMetric; label: string }[] = [
	{ value: 'purchased_kg', label: 'Aldığımız fındık' },
	{ value: 'purchased_amount', label: 'Alım tutarı' },
	{ value: 'deposited_kg', label: 'Şu anki emanet' },
	{ value: 'payable', label: 'Borcumuz' },
	{ value: 'receivable', label: 'Alacağımız' }
];

/** How far back "Tümü" reaches. */
export const ALL_DAYS = 1095;

export interface ReportSelection {
	period: ReportPeriod;
	from: IsoDate;
	to: IsoDate;
	bucket: Bucket;
	/** Whether the bucket came from the address rather than the range's length. */
	bucketChosen: boolean;
	metric: RankingMetric;
}

/**
 * The period in force. Anything not on offer (missing, `custom`, `today`,
 * unknown text) is this season, so the selector and the figures always agree.
 */
export function reportPeriodOf(value: string | null | undefined): ReportPeriod {
	return REPORT_PERIODS.find((p) => p === value) ?? 'season';
}

export function bucketOf(value: string | null | undefined): Bucket | null {
	return BUCKETS.find((b) => b.value === value)?.value ?? null;
}

export function rankingMetricOf(value: string | null | undefined): RankingMetric {
	return RANKING_METRICS.find((m) => m.value === value)?.value ?? 'purchased_kg';
}

/** Days from `from` to `to`, both taken as UTC midnights. */
export function rangeLength(from: IsoDate, to: IsoDate): number {
	const day = (d: IsoDate) => Date.parse(`${d.slice(0, 10)}T00:00:00Z`);
	return Math.round((day(to) - day(from)) / 86_400_000);
}

/** The bucket a range gets when none is chosen: days up to a month, weeks up to 200 days, else months. */
export function autoBucket(from: IsoDate, to: IsoDate): Bucket {
	const length = rangeLength(from, to);
	if (length <= 31) return 'day';
	if (length <= 200) return 'week';
	return 'month';
}

export function reportSelection(
	params: URLSearchParams,
	today: IsoDate = todayIso()
): ReportSelection {
	const period = reportPeriodOf(params.get('range'));
	const days = presetRange(period, today);
	const to = days.to ?? today;
	const from = days.from ?? addDays(to, -ALL_DAYS);
	const chosen = bucketOf(params.get('bucket'));
	return {
		period,
		from,
		to,
		bucket: chosen ?? autoBucket(from, to),
		bucketChosen: chosen !== null,
		metric: rankingMetricOf(params.get('metric'))
	};
}

/** Another period; the bucket goes back to automatic. The season is the address without `range`. */
export function periodAddress(url: URL, period: ReportPeriod): string {
	return addressWith(url, { range: period === 'season' ? null : period, bucket: null });
}

export function bucketAddress(url: URL, bucket: Bucket): string {
	return addressWith(url, { bucket });
}

export function metricAddress(url: URL, metric: RankingMetric): string {
	return addressWith(url, { metric });
}
