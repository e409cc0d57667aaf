// What the prices page reads from its address: the product and the history range.

import type { Product } from '$lib/api';
import { presetRange } from './presets';
import { productOrDefault } from './default-product';

/** The history periods the page offers, in order. */
export const HISTORY_RANGES = [
	{ value: 'month', label: 'Bu ay' },
	{ value: 'season', label: 'Bu sezon' },
	{ value: 'last-season', label: 'Geçen sezon' },
	{ value: 'all', label: 'Tümü' }
] as const;

export const DEFAULT_HISTORY_RANGE = 'season';

/** The label shown in the period selector; values it does not offer show this season. */
export function historyRangeLabel(range: string | null | undefined): string {
	return (
		HISTORY_RANGES.find((r) => r.value === range)?.label ??
		HISTORY_RANGES.find((r) => r.value === DEFAULT_HISTORY_RANGE)!.label
	);
}

export interface PricesSelection {
	product: Product | null;
	range: string;
	from: string;
	to: string;
}

/**
 * The selected product (the `product` parameter, else the default) and the
 * days of the range (`custom` counts as this season; an open end runs from
 * 2000-01-01 or to the current UTC day).
 */
export function pricesSelection(
	products: readonly Product[],
	params: URLSearchParams,
	today: string,
	now: Date = new Date()
): PricesSelection {
	const raw = params.get('range') || DEFAULT_HISTORY_RANGE;
	const range = raw === 'custom' ? DEFAULT_HISTORY_RANGE : raw;
	const days = presetRange(range, today);
	return {
		product: productOrDefault(products, params.get('product')),
		range,
		from: days.from ?? '2000-01-01',
		to: days.to ?? now.toISOString().slice(0, 10)
	};
}
