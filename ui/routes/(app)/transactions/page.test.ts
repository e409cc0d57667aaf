import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import { runLoad } from '$lib/api/fake-load';
import { load } from './+page';

const empty = { data: { items: [], page: 0, size: 50, totalItems: 0, totalPages: 0 } };
const ALI = {
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: []
};

const byPath = (request: Recorded) =>
	Promise.resolve(
		request.url.includes('/counterparties/') ? json(200, { data: ALI }) : json(200, empty)
	);

describe('journal load', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it.each([
		['/transactions', '?from=2026-08-01&to=2026-12-16&page=0&size=50'],
		['/transactions?range=all&page=abc', '?page=0&size=50'],
		['/transactions?range=custom', '?page=0&size=50'],
		['/transactions?range=custom&to=2026-11-30', '?to=2026-11-30&page=0&size=50'],
		[
			'/transactions?range=today&type=sale&page=3',
			'?from=2026-12-16&to=2026-12-16&type=sale&page=2&size=50'
		],
		['/transactions?range=all&type=invoice&page=-3', '?page=0&size=50']
	])('%s asks for %s', async (address, query) => {
		const { requests } = fakeFetch(json(200, empty));
		const { result, order } = runLoad(load, address);
		await result;
		expect(requests).toHaveLength(1);
		expect(new URL(requests[0].url).search).toBe(query);
		expect(order).toEqual(['parent', 'depends app:ledger']);
	});

	it('reads the filtered customer beside the journal', async () => {
		const { requests } = fakeFetch(byPath);
		const data = await runLoad(load, '/transactions?range=all&customer=c1').result;
		expect(requests.map((r) => new URL(r.url).pathname + new URL(r.url).search).sort()).toEqual([
			'/api/v1/counterparties/c1',
			'/api/v1/ledger-entries?counterpartyId=c1&page=0&size=50'
		]);
		expect(data).toMatchObject({ preset: 'all', type: null, customerId: 'c1', customer: ALI });
	});

	it('keeps filtering by a customer that cannot be read', async () => {
		const { requests } = fakeFetch((r) =>
			Promise.resolve(
				r.url.includes('/counterparties/')
					? json(404, { error: { key: 'NOT_FOUND', message: 'gone' } })
					: json(200, empty)
			)
		);
		const data = await runLoad(load, '/transactions?customer=gone').result;
		expect(data).toMatchObject({ customerId: 'gone', customer: null });
		expect(requests.some((r) => r.url.includes('counterpartyId=gone'))).toBe(true);
	});

	it.each([
		[new TypeError('offline'), 503],
		[json(400, { error: { key: 'VALIDATION_FAILED', message: 'bad' } }), 400],
		[json(500, { error: { key: 'INTERNAL_ERROR', message: 'x' } }), 500]
	])('turns a failed journal into the error page (%#)', async (answer, status) => {
		fakeFetch(answer);
		const failure = await runLoad(load, '/transactions').result.catch((e: unknown) => e);
		expect(isHttpError(failure)).toBe(true);
		expect((failure as { status: number }).status).toBe(status);
	});
});
