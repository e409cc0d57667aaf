// The customer ranking: how each measure's values are written and how long
// each item's bar is.

import type { RankingItem, RankingMetric } from '$lib/api';
import { formatKg, formatMoney } from '$lib/format';

const KG_METRICS: readonly RankingMetric[] = ['purchased_kg', 'deposited_kg'];

/** Kilograms for the weight measures, money for the others. */
export function rankingFormat(metric: RankingMetric): (value: number) => string {
	return KG_METRICS.includes(metric) ? (v) => formatKg(v) : (v) => formatMoney(v);
}

/**
 * Each item's bar as a percentage of the full width: its value over the
 * largest of the list, the divisor at least 1 so an all-zero list draws empty bars.
 */
export function rankingBars(items: readonly Pick<RankingItem, 'value'>[]): number[] {
	const largest = Math.max(1, ...items.map((i) => i.value));
	return items.map((i) => Math.min(100, Math.max(0, (i.value / largest) * 100)));
}
