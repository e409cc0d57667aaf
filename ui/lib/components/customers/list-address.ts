// The customer list's state lives in the page address: `q`, `sort`, `page` (from 1).

import type { CounterpartyQuery } from '$lib/ledger';

export const CUSTOMER_PAGE_SIZE = 25;

export const SORT_OPTIONS = [
	{ value: 'lastName', label: 'Soyada göre (A–Z)' },
	{ value: 'firstName', label: 'Ada göre (A–Z)' },
	{ value: 'createdAt,desc', label: 'En son eklenen' }
] as const;

/** The address page as the server's 0-based page; anything but a page from 1 is the first. */
export function pageIndex(value: string | null): number {
	const n = Number(value);
	return value !== null && Number.isInteger(n) && n >= 1 ? n - 1 : 0;
}

/** The list request for an address. A sort the program does not offer is passed on as it is. */
export function customerListQuery(
	params: URLSearchParams
): CounterpartyQuery & { q: string; sort: string } {
	return {
		q: params.get('q') ?? '',
		sort: (params.get('sort') || 'lastName') as NonNullable<CounterpartyQuery['sort']>,
		page: pageIndex(params.get('page')),
		size: CUSTOMER_PAGE_SIZE
	};
}

/**
 * The address with keys set (a value) or removed (null, undefined or '').
 * A new search or sort starts again from the first page.
 */
export function changedAddress(
	url: URL,
	changes: Record<string, string | number | null | undefined>
): string {
	const next = new URL(url);
	for (const [key, value] of Object.entries(changes)) {
		if (value === null || value === undefined || value === '') next.searchParams.delete(key);
		else next.searchParams.set(key, String(value));
	}
	if ('q' in changes || 'sort' in changes) next.searchParams.delete('page');
	return `${next.pathname}${next.search}`;
}
