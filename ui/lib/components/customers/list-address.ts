// The customer list's state lives in the page address: `q`, `sort`, `page` (from 1).

import type { CounterpartyQuery } from '$lib/ledger';
import { addressWith, pageIndex, type AddressChanges } from '../list-address';

export { pageIndex };

export const CUSTOMER_PAGE_SIZE = 25;

export const SORT_OPTIONS = [
	{ value: 'lastName', label: 'Soyada göre (A–Z)' },
	{ value: 'firstName', label: 'Ada göre (A–Z)' },
	{ value: 'createdAt,desc', label: 'En son eklenen' }
] as const;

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

/** The address with keys set or removed; a new search or sort starts again from the first page. */
export function changedAddress(url: URL, changes: AddressChanges): string {
	return addressWith(url, changes, { dropPage: 'q' in changes || 'sort' in changes });
}
