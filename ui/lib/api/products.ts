import type { IsoDate } from '$lib/format';
import type { Version } from '$lib/ledger/records';
import { apiRequest } from './client';
import { asList, asObject } from './parse';

export interface MarketPrice {
	id: string;
	/** TRY per kg at the product's base yield. */
	unitPrice: number;
	/** ISO instant (UTC) from which the price holds. */
	effectiveAt: string;
}

export interface Product {
	id: string;
	name: string;
	/** Percent; absent or null when the product is not bought by yield. */
	baseYieldRate?: number | null;
	/** Percent; the rate a new invoice starts with. */
	vatRate?: number | null;
	version: Version;
	currentPrice?: MarketPrice | null;
}

export interface ProductBody {
	name: string;
	baseYieldRate: number | null;
	vatRate: number | null;
}

export interface PurchasePricePoint {
	date: IsoDate;
	averageUnitPrice: number;
}

export interface PriceHistory {
	/** The price in force at the start of the range; absent when none was. */
	priceAtStart?: number | null;
	/** Price changes inside the range, oldest first. */
	marketPrices: Pick<MarketPrice, 'effectiveAt' | 'unitPrice'>[];
	purchasePrices: PurchasePricePoint[];
}

export interface DayRangeQuery {
	from?: IsoDate | null;
	to?: IsoDate | null;
}

const base = '/api/v1/products';

export const products = {
	/** Not paged. */
	list: async (): Promise<Product[]> => asList('products', (await apiRequest('GET', base)).data),
	get: async (id: string): Promise<Product> =>
		asObject('product', (await apiRequest('GET', `${base}/${id}`)).data),
	create: async (body: ProductBody): Promise<Product> =>
		asObject('product', (await apiRequest('POST', base, { body })).data),
	update: async (id: string, version: Version, body: ProductBody): Promise<Product> =>
		asObject(
			'product',
			(await apiRequest('PUT', `${base}/${id}`, { body, ifMatch: version })).data
		),
	remove: async (id: string, version: Version): Promise<void> => {
		await apiRequest('DELETE', `${base}/${id}`, { ifMatch: version });
	},
	/** The product's price changes in the range, oldest first. */
	prices: async (id: string, query: DayRangeQuery = {}): Promise<MarketPrice[]> =>
		asList(
			'prices',
			(await apiRequest('GET', `${base}/${id}/prices`, { query: { ...query } })).data
		),
	/** Without `effectiveAt` the price holds from the moment the server records it. */
	setPrice: async (
		id: string,
		unitPrice: number,
		effectiveAt?: string | null
	): Promise<MarketPrice> =>
		asObject(
			'price',
			(
				await apiRequest('POST', `${base}/${id}/prices`, {
					body: effectiveAt ? { unitPrice, effectiveAt } : { unitPrice }
				})
			).data
		)
};
