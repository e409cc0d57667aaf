import type { Product } from '$lib/api';

/**
 * The product a screen uses when the user has not chosen one: the first with a
 * base yield, else the first, else null.
 */
export function defaultProduct(products: readonly Product[] | null | undefined): Product | null {
	const list = products ?? [];
	return (
		list.find((p) => p.baseYieldRate !== null && p.baseYieldRate !== undefined) ?? list[0] ?? null
	);
}

/** The product with the id, else the default product. */
export function productOrDefault(
	products: readonly Product[] | null | undefined,
	id: string | null | undefined
): Product | null {
	return (id ? products?.find((p) => p.id === id) : undefined) ?? defaultProduct(products);
}
