import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import { runLoad } from '$lib/api/fake-load';
import { load } from './+page';

const ALI = {
	id: 'c1',
	version: 3,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: []
};
const LINES = [{ id: 'e1', type: 'deposit', entryDate: '2025-12-01', runningBalance: 0 }];

const where = (r: Recorded) => new URL(r.url).pathname + new URL(r.url).search;
const answer = (customer: Response, statement: Response) => (r: Recorded) =>
	Promise.resolve((r.url.includes('/statement') ? statement : customer).clone());

describe('customer load', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ now: new Date('2025-12-15T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it.each([
		['/customers/c1', '/api/v1/counterparties/c1/statement', 'all'],
		['/customers/c1?period=bogus&tab=sale', '/api/v1/counterparties/c1/statement', 'all'],
		[
			'/customers/c1?period=season',
			'/api/v1/counterparties/c1/statement?from=2025-08-01&to=2026-07-31',
			'season'
		],
		[
			'/customers/c1?period=last-season',
			'/api/v1/counterparties/c1/statement?from=2024-08-01&to=2025-07-31',
			'last-season'
		]
	])('%s reads the customer and %s', async (address, statement, period) => {
		const { requests } = fakeFetch(answer(json(200, { data: ALI }), json(200, { data: LINES })));
		const { result, order } = runLoad(load, address, { params: { id: 'c1' } });
		const data = await result;
		expect(requests.map(where).sort()).toEqual(['/api/v1/counterparties/c1', statement]);
		expect(data).toMatchObject({
			customer: ALI,
			statement: LINES,
			period,
			seasons: { current: { label: '2025/26' }, last: { label: '2024/25' } }
		});
		expect(order).toEqual(['parent', 'depends app:customer']);
	});

	const missing = json(404, { error: { key: 'COUNTERPARTY_NOT_FOUND', message: 'gone' } });
	const malformed = json(400, { error: { key: 'VALIDATION_FAILED', message: 'bad id' } });
	const broken = json(500, { error: { key: 'INTERNAL_ERROR', message: 'x' } });
	const fine = json(200, { data: ALI });
	const lines = json(200, { data: LINES });

	it.each([
		['a deleted customer', missing, lines, 404],
		['a malformed id', malformed, malformed, 404],
		['a statement that says not found', fine, missing, 404],
		['a broken server beside a missing customer', missing, broken, 404],
		['a broken server', fine, broken, 500]
	])('%s gives the error page %i', async (_, customer, statement, status) => {
		fakeFetch(answer(customer, statement));
		const failure = await runLoad(load, '/customers/c1', { params: { id: 'c1' } }).result.catch(
			(e: unknown) => e
		);
		expect(isHttpError(failure)).toBe(true);
		expect((failure as { status: number }).status).toBe(status);
		if (status === 404) {
			expect((failure as { body: { message: string } }).body.message).toBe(
				'Müşteri bulunamadı. Silinmiş olabilir.'
			);
		}
	});

	it('shows an unreachable server as 503', async () => {
		fakeFetch(new TypeError('offline'));
		const failure = await runLoad(load, '/customers/c1', { params: { id: 'c1' } }).result.catch(
			(e: unknown) => e
		);
		expect((failure as { status: number }).status).toBe(503);
	});
});
