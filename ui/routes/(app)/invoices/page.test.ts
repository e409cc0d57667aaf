import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { load } from './+page';

const empty = { data: { items: [], page: 0, size: 50, totalItems: 0, totalPages: 0 } };

const run = (address: string) =>
	(load as unknown as (e: unknown) => Promise<unknown>)({ url: new URL(`http://app${address}`) });

describe('invoices load', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		['/invoices', '?page=0&size=50'],
		['/invoices?page=1', '?page=0&size=50'],
		['/invoices?page=3', '?page=2&size=50'],
		['/invoices?page=0', '?page=0&size=50'],
		['/invoices?page=-3', '?page=0&size=50'],
		['/invoices?page=abc', '?page=0&size=50'],
		['/invoices?page=', '?page=0&size=50']
	])('%s asks for %s', async (address, query) => {
		const { requests } = fakeFetch(json(200, empty));
		await run(address);
		expect(new URL(requests[0].url).pathname).toBe('/api/v1/invoices');
		expect(new URL(requests[0].url).search).toBe(query);
	});

	it.each([
		[
			new TypeError('offline'),
			503,
			'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.'
		],
		[json(403, { error: { key: 'FORBIDDEN', message: 'no' } }), 403, 'Bu işlem için yetkiniz yok.'],
		[
			json(500, { error: { key: 'INTERNAL_ERROR', message: 'x' } }),
			500,
			'Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'
		]
	])('turns a failure into the error page (%#)', async (answer, status, message) => {
		fakeFetch(answer);
		const failure = await run('/invoices').catch((e: unknown) => e);
		expect(isHttpError(failure)).toBe(true);
		expect(failure).toMatchObject({ status, body: { message } });
	});
});
