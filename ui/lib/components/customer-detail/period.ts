// The statement's period on a customer's page: all time, this season or the last.

import { seasonOf, type IsoDate, type Season } from '$lib/format';

export type CustomerPeriod = 'all' | 'season' | 'last-season';

const PERIODS: readonly CustomerPeriod[] = ['all', 'season', 'last-season'];

/** The address's `period`; anything unknown is all time. */
export function parsePeriod(value: string | null): CustomerPeriod {
	return PERIODS.find((p) => p === value) ?? 'all';
}

export interface CustomerSeasons {
	current: Season;
	last: Season;
}

/** The season of today and the one before it. */
export function seasonsOf(today: IsoDate): CustomerSeasons {
	const current = seasonOf(today);
	const firstYear = Number(current.start.slice(0, 4));
	const last = seasonOf(`${String(firstYear - 1).padStart(4, '0')}-08-01`);
	return { current, last };
}

/** The statement query of a period: whole seasons, up to their 31 July. */
export function periodBounds(
	period: CustomerPeriod,
	seasons: CustomerSeasons
): { from?: IsoDate; to?: IsoDate } {
	if (period === 'season') return { from: seasons.current.start, to: seasons.current.end };
	if (period === 'last-season') return { from: seasons.last.start, to: seasons.last.end };
	return {};
}

/** The period select's options in their order. */
export function periodOptions(
	seasons: CustomerSeasons
): { value: CustomerPeriod; label: string }[] {
	return [
		{ value: 'all', label: 'Tüm zamanlar' },
		{ value: 'season', label: `Bu sezon (${seasons.current.label})` },
		{ value: 'last-season', label: `Geçen sezon (${seasons.last.label})` }
	];
}

/** The `period` key for a choice: none for all time. */
export function periodKey(period: CustomerPeriod): CustomerPeriod | null {
	return period === 'all' ? null : period;
}
