import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { load } from './+page';

const empty = { data: { items: [], page: 0, size: 25, totalItems: 0, totalPages: 0 } };

function run(address: string) {
	const depends = vi.fn();
	const result = (load as unknown as (e: unknown) => Promise<unknown>)({
		url: new URL(`http://app${address}`),
		depends
	});
	return { result, depends };
}

describe('customer list load', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		['/customers', '?sort=lastName&page=0&size=25'],
		['/customers?q=ali&page=3', '?q=ali&sort=lastName&page=2&size=25'],
		['/customers?page=0&sort=createdAt,desc', '?sort=createdAt%2Cdesc&page=0&size=25'],
		['/customers?page=x&sort=phone', '?sort=phone&page=0&size=25']
	])('%s asks for %s', async (address, query) => {
		const { requests } = fakeFetch(json(200, empty));
		const { result, depends } = run(address);
		await result;
		expect(new URL(requests[0].url).search).toBe(query);
		expect(depends).toHaveBeenCalledWith('app:customers');
	});

	it.each([
		[new TypeError('offline'), 503],
		[json(400, { error: { key: 'SORT_PROPERTY_INVALID', message: 'bad sort' } }), 400]
	])('turns a failure into the error page (%#)', async (answer, status) => {
		fakeFetch(answer);
		const failure = await run('/customers').result.catch((e: unknown) => e);
		expect(isHttpError(failure)).toBe(true);
		expect((failure as { status: number }).status).toBe(status);
	});
});
