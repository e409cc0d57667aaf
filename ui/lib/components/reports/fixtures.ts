// Records for the reports tests, every field zero or empty unless given.

import type { PositionPoint, RankingItem, SeasonSummary, YieldBucket } from '$lib/api';

export { activityPoint as point } from '$lib/components/analytics/fixtures';

export const position = (period: string, ownedKg: number, depositedKg: number): PositionPoint => ({
	period,
	ownedKg,
	depositedKg
});

export const band = (lower: number, grossWeightKg: number, depositCount = 1): YieldBucket => ({
	lower,
	upper: lower + 1,
	grossWeightKg,
	depositCount
});

export const ranked = (counterpartyId: string, name: string, value: number): RankingItem => ({
	counterpartyId,
	name,
	value
});

export function season(label: string, fields: Partial<SeasonSummary> = {}): SeasonSummary {
	return {
		season: label,
		depositedPayableKg: 0,
		averageYieldRate: null,
		purchasedKg: 0,
		purchasedAmount: 0,
		averagePurchasePrice: null,
		...fields
	};
}
