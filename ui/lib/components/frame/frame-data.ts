// What the frame holds for every app page. (Its default product: $lib/products.)
import type { Product } from '$lib/api';

export interface FrameData {
	/** The organization's products; empty when they could not be read. */
	products: Product[];
	/** The Turkish message of that failure, or null. */
	productsError: string | null;
}
