// The home page's five reads, each settled on its own.

import {
	analytics,
	ledger,
	type ActivityPoint,
	type AnalyticsSummary,
	type BalanceSheet,
	type Page,
	type RankingItem
} from '$lib/api';
import { settle, type Block } from '$lib/components/analytics/block';
import { formatLongDate, seasonOf, type IsoDate } from '$lib/format';
import type { LedgerEntry } from '$lib/ledger';
import { RECENT_SIZE } from './recent-entries';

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
