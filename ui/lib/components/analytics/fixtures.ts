// Records for the analytics tests, every field zero or empty unless given.

import type { ActivityPoint } from '$lib/api';

export function activityPoint(fields: Partial<ActivityPoint> = {}): ActivityPoint {
	return {
		period: '2026-09-01',
		depositCount: 0,
		depositedGrossKg: 0,
		depositedPayableKg: 0,
		averageYieldRate: null,
		purchasedKg: 0,
		purchasedAmount: 0,
		payoutAmount: 0,
		collectionAmount: 0,
		...fields
	};
}

/** `n` weekly points from 3 August 2026 on, each shaped by `fields(i)`. */
export function weeks(n: number, fields: (i: number) => Partial<ActivityPoint> = () => ({})) {
	return Array.from({ length: n }, (_, i) =>
		activityPoint({
			...fields(i),
			period: new Date(Date.UTC(2026, 7, 3 + 7 * i)).toISOString().slice(0, 10)
		})
	);
}
