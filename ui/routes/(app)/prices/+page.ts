import type { PriceHistory, Product, MarketPrice } from '$lib/api';
import { analytics, products as productApi } from '$lib/api';
import { todayIso } from '$lib/format';
import { pricesSelection } from '$lib/products';
import type { PageLoad } from './$types';

export const load = (async ({ url, parent }) => {
	const frame = (await parent()) as { products?: Product[]; productsError?: string };
	const products = frame.products ?? [];
	const selection = pricesSelection(products, url.searchParams, todayIso());
	const id = selection.product?.id;
	// Both start at once and are not awaited: each card waits for its own.
	const history: Promise<PriceHistory> | null = id
		? analytics.prices({ productId: id, from: selection.from, to: selection.to })
		: null;
	const changes: Promise<MarketPrice[]> | null = id
		? productApi.prices(id, { from: selection.from, to: selection.to })
		: null;
	// Settled here so an unawaited rejection never goes unhandled.
	history?.catch(() => {});
	changes?.catch(() => {});
	return { products, selection, history, changes };
}) satisfies PageLoad;
