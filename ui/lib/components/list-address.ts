// List pages keep their filters, sort and page in the page address; these are
// the rules every such page shares. Pages count from 1 in the address.

export type AddressChanges = Record<string, string | number | null | undefined>;

/** How controls move the address: in place, without a new history entry. */
export const REPLACE_ADDRESS = { replaceState: true, keepFocus: true, noScroll: true } as const;

/** The address page as the server's 0-based page; anything but a page from 1 is the first. */
export function pageIndex(value: string | null): number {
	const n = Number(value);
	return value !== null && Number.isInteger(n) && n >= 1 ? n - 1 : 0;
}

/**
 * Path and query of `url` with keys set (a value) or removed (null, undefined
 * or ''). With `dropPage` the `page` key goes too, unless the change sets it.
 */
export function addressWith(
	url: URL,
	changes: AddressChanges,
	{ dropPage = false }: { dropPage?: boolean } = {}
): string {
	const next = new URL(url);
	if (dropPage) next.searchParams.delete('page');
	for (const [key, value] of Object.entries(changes)) {
		if (value === null || value === undefined || value === '') next.searchParams.delete(key);
		else next.searchParams.set(key, String(value));
	}
	return `${next.pathname}${next.search}`;
}
