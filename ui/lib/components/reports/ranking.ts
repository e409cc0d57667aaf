// The customer ranking: how each measure's values are written.

import type { RankingMetric } from '$lib/api';
import { formatKg, formatMoney } from '$lib/format';

const KG_METRICS: readonly RankingMetric[] = ['purchased_kg', 'deposited_kg'];

/** Kilograms for the weight measures, money for the others. */
export function rankingFormat(metric: RankingMetric): (value: number) => string {
	return KG_METRICS.includes(metric) ? (v) => formatKg(v) : (v) => formatMoney(v);
}
