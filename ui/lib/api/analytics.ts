import type { IsoDate } from '$lib/format';
import type { CounterpartyKind } from '$lib/ledger/records';
import { apiRequest } from './client';
import { asList, asObject } from './parse';
import type { PriceHistory } from './products';

export interface ProductSummary {
	productId: string;
	/** Everything in minus everything sold, custody included; may be negative. */
	stockKg: number;
	depositedKg: number;
	depositReceivableKg?: number | null;
	ownedKg: number;
	purchasedKg: number;
	soldKg: number;
	averageUnitCost?: number | null;
	currentUnitPrice?: number | null;
	stockValue?: number | null;
}

export interface AnalyticsSummary {
	totalPayable: number;
	totalReceivable: number;
	products: ProductSummary[];
}

export interface BalanceSheetLine {
	counterpartyId: string;
	name: string;
	kind: CounterpartyKind;
	/** Positive: TRY on the money side, kg on the nut side. */
	amount: number;
}

export interface BalanceSheetProduct {
	productId: string;
	productName: string;
	/** Customers who owe us nuts. */
	receivable: BalanceSheetLine[];
	/** Customers whose nuts we hold. */
	payable: BalanceSheetLine[];
	totalReceivableKg: number;
	totalPayableKg: number;
	stockKg: number;
}

export interface BalanceSheet {
	/** When the report was computed (ISO instant). */
	asOf: string;
	money: {
		receivable: BalanceSheetLine[];
		payable: BalanceSheetLine[];
		totalReceivable: number;
		totalPayable: number;
	};
	hazelnuts: BalanceSheetProduct[];
}

export type Bucket = 'day' | 'week' | 'month';

export interface ActivityPoint {
	/** First day of the period. */
	period: IsoDate;
	depositCount: number;
	depositedGrossKg: number;
	depositedPayableKg: number;
	averageYieldRate?: number | null;
	purchasedKg: number;
	purchasedAmount: number;
	payoutAmount: number;
	collectionAmount: number;
}

export interface PositionPoint {
	period: IsoDate;
	depositedKg: number;
	ownedKg: number;
}

export interface YieldBucket {
	lower: number;
	upper: number;
	grossWeightKg: number;
	depositCount: number;
}

export type RankingMetric =
	'purchased_kg' | 'purchased_amount' | 'deposited_kg' | 'payable' | 'receivable';

export interface RankingItem {
	counterpartyId: string;
	name: string;
	/** kg or TRY, by the metric asked for. */
	value: number;
}

export interface SeasonSummary {
	/** "2024/25". */
	season: string;
	depositedPayableKg: number;
	averageYieldRate?: number | null;
	purchasedKg: number;
	purchasedAmount: number;
	averagePurchasePrice?: number | null;
}

export interface RangeQuery {
	from?: IsoDate | null;
	to?: IsoDate | null;
}
export interface SeriesQuery extends RangeQuery {
	bucket?: Bucket | null;
}
export interface PriceHistoryQuery extends RangeQuery {
	productId: string;
}
export interface YieldQuery extends RangeQuery {
	width?: number | null;
}
export interface RankingQuery extends RangeQuery {
	metric: RankingMetric;
	limit?: number | null;
}

const base = '/api/v1/analytics';
const object = async <T>(path: string): Promise<T> =>
	asObject(path, (await apiRequest('GET', `${base}${path}`)).data);
const list = async <T>(path: string, query?: object): Promise<T[]> =>
	asList(path, (await apiRequest('GET', `${base}${path}`, { query })).data);

export const analytics = {
	summary: () => object<AnalyticsSummary>('/summary'),
	balanceSheet: () => object<BalanceSheet>('/balance-sheet'),
	activity: (query: SeriesQuery = {}) => list<ActivityPoint>('/activity', query),
	positions: (query: SeriesQuery = {}) => list<PositionPoint>('/positions', query),
	prices: async (query: PriceHistoryQuery): Promise<PriceHistory> =>
		asObject('/prices', (await apiRequest('GET', `${base}/prices`, { query })).data),
	yieldDistribution: (query: YieldQuery = {}) => list<YieldBucket>('/yield-distribution', query),
	/** Largest first. */
	counterparties: (query: RankingQuery) => list<RankingItem>('/counterparties', query),
	seasons: (productId?: string | null) =>
		list<SeasonSummary>('/seasons', productId ? { productId } : undefined)
};
