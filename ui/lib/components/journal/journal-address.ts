// The journal's filters live in the page address: `range` (default season),
// `from` and `to` (custom range only), `type`, `customer` and `page` (from 1).

import type { IsoDate } from '$lib/format';
import { isRecordableKind, type JournalQuery, type RecordableKind } from '$lib/ledger';
import { isPreset, presetRange, type DayRange, type PresetValue } from '$lib/products';
import { addressWith, pageIndex, type AddressChanges } from '../list-address';

export const JOURNAL_PAGE_SIZE = 50;
export const DEFAULT_PRESET: PresetValue = 'season';

export interface JournalFilters {
	/** The address's `range` as written; a missing key is the default. */
	preset: string;
	/** The days listed, both inclusive; null for no bound. */
	range: DayRange;
	type: RecordableKind | null;
	customerId: string | null;
	/** 0-based. */
	page: number;
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const day = (value: string | null): IsoDate | null => (value && DAY.test(value) ? value : null);

export function journalFilters(params: URLSearchParams, today: IsoDate): JournalFilters {
	const preset = params.get('range') || DEFAULT_PRESET;
	const type = params.get('type');
	return {
		preset,
		range: presetRange(preset, today, {
			from: day(params.get('from')),
			to: day(params.get('to'))
		}),
		type: isRecordableKind(type) ? type : null,
		customerId: params.get('customer') || null,
		page: pageIndex(params.get('page'))
	};
}

/** The journal request for the filters; keys without a value stay out of the query. */
export function journalQuery(
	filters: Pick<JournalFilters, 'range' | 'type' | 'customerId'>,
	page = 0,
	size = JOURNAL_PAGE_SIZE
): JournalQuery {
	return {
		from: filters.range.from,
		to: filters.range.to,
		type: filters.type,
		counterpartyId: filters.customerId,
		page,
		size
	};
}

/**
 * The preset the period select shows. A range the program does not know
 * limits nothing, which is what "Tümü" means.
 */
export function shownPreset(preset: string): PresetValue {
	return isPreset(preset) ? preset : 'all';
}

/**
 * The address after a change of filters: any change but a page change starts
 * again from the first page.
 */
export function journalAddress(url: URL, changes: AddressChanges): string {
	return addressWith(url, changes, { dropPage: !('page' in changes) });
}

/**
 * Choosing a period. `custom` starts from the bounds listed now (today for a
 * missing one); the others drop the custom days, and the default drops `range`.
 */
export function presetChanges(
	chosen: PresetValue,
	range: DayRange,
	today: IsoDate
): AddressChanges {
	if (chosen === 'custom') {
		return { range: 'custom', from: range.from ?? today, to: range.to ?? today };
	}
	return { range: chosen === DEFAULT_PRESET ? null : chosen, from: null, to: null };
}

/**
 * A day picker of the custom range changed: only the bound the user moved is
 * written. The pickers show today for a missing bound.
 */
export function boundChanges(
	next: { from: IsoDate; to: IsoDate },
	range: DayRange,
	today: IsoDate
): AddressChanges {
	const changes: AddressChanges = {};
	if (next.from !== (range.from ?? today)) changes.from = next.from;
	if (next.to !== (range.to ?? today)) changes.to = next.to;
	return changes;
}

/** The address page for a chosen page number (from 1): the first page has no key. */
export function pageChange(n: number): AddressChanges {
	return { page: n > 1 ? n : null };
}
