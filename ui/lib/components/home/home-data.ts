// The home page's five reads. Each is settled on its own, so one failing block
// never hides the others and no read is left rejected unobserved.

import {
	analytics,
	ApiError,
	apiErrorMessage,
	ledger,
	type ActivityPoint,
	type AnalyticsSummary,
	type BalanceSheet,
	type Page,
	type RankingItem
} from '$lib/api';
import { formatLongDate, seasonOf, type IsoDate } from '$lib/format';
import type { LedgerEntry } from '$lib/ledger';
import { RECENT_SIZE } from './recent-entries';

/** A settled read: its value, or the Turkish text of its failure. */
export type Block<T> = { ok: true; value: T } | { ok: false; message: string };

export function settle<T>(read: Promise<T>): Promise<Block<T>> {
	return read.then(
		(value): Block<T> => ({ ok: true, value }),
		(failure: unknown): Block<T> => {
			if (!(failure instanceof ApiError)) console.error(failure);
			return { ok: false, message: apiErrorMessage(failure) };
		}
	);
}

/** Customers with the most custody shown on the home page. */
export const RANKING_LIMIT = 5;

export interface HomeReads {
	summary: Promise<Block<AnalyticsSummary>>;
	recent: Promise<Block<Page<LedgerEntry>>>;
	activity: Promise<Block<ActivityPoint[]>>;
	ranking: Promise<Block<RankingItem[]>>;
	balances: Promise<Block<BalanceSheet>>;
}

/** Starts all five reads at once; the season is the one containing `today`. */
export function homeReads(today: IsoDate): HomeReads {
	return {
		summary: settle(analytics.summary()),
		recent: settle(ledger.journal({ size: RECENT_SIZE })),
		activity: settle(
			analytics.activity({ from: seasonOf(today).start, to: today, bucket: 'week' })
		),
		ranking: settle(analytics.counterparties({ metric: 'deposited_kg', limit: RANKING_LIMIT })),
		balances: settle(analytics.balanceSheet())
	};
}

/** "15 Aralık 2026 · 2026/27 sezonu". */
export function homeDescription(today: IsoDate): string {
	return `${formatLongDate(today)} · ${seasonOf(today).label} sezonu`;
}
