// Runs a page's loader in tests as SvelteKit would for `address`, with the
// app group's frame data as its parent; records the order of `parent()` and
// `depends(key)` calls, since a loader must wait for its parent first.

export interface FakeLoadOptions {
	params?: Record<string, string>;
}

export function runLoad<T = Record<string, unknown>>(
	load: unknown,
	address: string,
	{ params = {} }: FakeLoadOptions = {}
): { result: Promise<T>; order: string[] } {
	const order: string[] = [];
	const result = (load as (event: unknown) => Promise<T>)({
		url: new URL(`http://app${address}`),
		params,
		depends: (key: string) => order.push(`depends ${key}`),
		parent: async () => {
			order.push('parent');
			return { products: [], productsError: null };
		}
	});
	return { result, order };
}
