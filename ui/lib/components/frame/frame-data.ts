// What the frame holds for every app page, and the small rules over it.
import type { Product } from '$lib/api';

export interface FrameData {
	/** The organization's products; empty when they could not be read. */
	products: Product[];
	/** The Turkish message of that failure, or null. */
	productsError: string | null;
}

/** The first product that has a base yield rate, else the first product, else null. */
export function defaultProduct(products: readonly Product[]): Product | null {
	return (
		products.find((p) => p.baseYieldRate !== null && p.baseYieldRate !== undefined) ??
		products[0] ??
		null
	);
}
