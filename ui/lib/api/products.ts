import type { IsoDate } from '$lib/format';
import type { Version } from '$lib/ledger/records';
import { apiRequest } from './client';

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
	list: async () => (await apiRequest<Product[]>('GET', base)).data as Product[],
	get: async (id: string) => (await apiRequest<Product>('GET', `${base}/${id}`)).data as Product,
	create: async (body: ProductBody) =>
		(await apiRequest<Product>('POST', base, { body })).data as Product,
	update: async (id: string, version: Version, body: ProductBody) =>
		(await apiRequest<Product>('PUT', `${base}/${id}`, { body, ifMatch: version })).data as Product,
	remove: async (id: string, version: Version): Promise<void> => {
		await apiRequest('DELETE', `${base}/${id}`, { ifMatch: version });
	},
	/** The product's price changes in the range, oldest first. */
	prices: async (id: string, query: DayRangeQuery = {}) =>
		(await apiRequest<MarketPrice[]>('GET', `${base}/${id}/prices`, { query: { ...query } }))
			.data as MarketPrice[],
	/** Without `effectiveAt` the price holds from the moment the server records it. */
	setPrice: async (id: string, unitPrice: number, effectiveAt?: string | null) =>
		(
			await apiRequest<MarketPrice>('POST', `${base}/${id}/prices`, {
				body: effectiveAt ? { unitPrice, effectiveAt } : { unitPrice }
			})
		).data as MarketPrice
};
