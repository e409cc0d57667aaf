// The reports page's five reads, each settled on its own.

import {
	analytics,
	type ActivityPoint,
	type PositionPoint,
	type RankingItem,
	type SeasonSummary,
	type YieldBucket
} from '$lib/api';
import { settle, type Block } from '$lib/components/analytics';
import type { ReportSelection } from './report-address';

export interface ReportBlocks {
	activity: Promise<Block<ActivityPoint[]>>;
	positions: Promise<Block<PositionPoint[]>>;
	yields: Promise<Block<YieldBucket[]>>;
	ranking: Promise<Block<RankingItem[]>>;
	seasons: Promise<Block<SeasonSummary[]>>;
}

/** Yield bands the page asks for, in percentage points. */
export const YIELD_BAND_WIDTH = 1;
/** Customers the ranking lists. */
export const RANKING_LIMIT = 10;

/** Starts the five reads at once; none waits for another. */
export function loadReportBlocks({ from, to, bucket, metric }: ReportSelection): ReportBlocks {
	return {
		activity: settle(analytics.activity({ from, to, bucket })),
		positions: settle(analytics.positions({ from, to, bucket })),
		yields: settle(analytics.yieldDistribution({ from, to, width: YIELD_BAND_WIDTH })),
		ranking: settle(analytics.counterparties({ metric, from, to, limit: RANKING_LIMIT })),
		seasons: settle(analytics.seasons())
	};
}
