import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { load } from './+page';

const FINDIK: Product = { id: '7', name: 'Fındık', version: 1, baseYieldRate: 50 };

function run(address: string, products: Product[] | undefined) {
	return (load as unknown as (e: unknown) => Promise<Record<string, unknown>>)({
		url: new URL(`http://app${address}`),
		parent: async () => ({ products })
	});
}

describe('prices load', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it('asks for nothing without a product', async () => {
		const { requests } = fakeFetch(json(200, { data: [] }));
		const data = await run('/prices', undefined);
		expect(data.history).toBeNull();
		expect(requests).toHaveLength(0);
	});

	it('starts the history and the changes of the range at once', async () => {
		const { requests } = fakeFetch(async (r) =>
			r.url.includes('/analytics/')
				? json(200, { data: { marketPrices: [], purchasePrices: [] } })
				: json(200, { data: [] })
		);
		const data = await run('/prices?range=all', [FINDIK]);
		expect(requests.map((r) => r.url).sort()).toEqual([
			'http://api.test/api/v1/analytics/prices?productId=7&from=2000-01-01&to=2026-12-16',
			'http://api.test/api/v1/products/7/prices?from=2000-01-01&to=2026-12-16'
		]);
		await expect(data.changes).resolves.toEqual([]);
	});

	it('keeps a failed history to its own card', async () => {
		fakeFetch(async (r) =>
			r.url.includes('/analytics/')
				? json(500, { error: { key: 'INTERNAL_ERROR', message: 'x' } })
				: json(200, { data: [] })
		);
		const data = await run('/prices', [FINDIK]);
		await expect(data.history).rejects.toThrow();
		await expect(data.changes).resolves.toEqual([]);
	});
});
