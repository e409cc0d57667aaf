import type { MarketPrice } from '$lib/api';
import { addExact } from '$lib/ledger/cents';

export interface PriceChangeRow {
	id: string;
	effectiveAt: string;
	unitPrice: number;
	/** Against the previous price in the range; null for the first one. */
	change: number | null;
}

/** The server's ascending list as table rows, newest first. */
export function priceChangeRows(prices: readonly MarketPrice[]): PriceChangeRow[] {
	return prices
		.map((p, i) => ({
			id: p.id,
			effectiveAt: p.effectiveAt,
			unitPrice: p.unitPrice,
			change: i === 0 ? null : addExact(p.unitPrice, -prices[i - 1].unitPrice)
		}))
		.reverse();
}
