import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { runLoad } from '$lib/api/fake-load';
import { load } from './+page';

const SHEET = {
	asOf: '2026-12-16T07:45:00Z',
	money: { receivable: [], payable: [], totalReceivable: 0, totalPayable: 0 },
	hazelnuts: []
};

describe('balances load', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => vi.unstubAllGlobals());

	it('reads the balance sheet under the ledger reload key', async () => {
		const { requests } = fakeFetch(json(200, { data: SHEET }));
		const { result, order } = runLoad(load, '/balances?view=hazelnut');
		expect(await result).toEqual({ sheet: SHEET });
		expect(requests.map((r) => new URL(r.url).pathname + new URL(r.url).search)).toEqual([
			'/api/v1/analytics/balance-sheet'
		]);
		expect(order).toEqual(['parent', 'depends app:ledger']);
	});

	it.each([
		[json(500, { error: { key: 'INTERNAL_ERROR', message: 'boom' } }), 500],
		[json(403, { error: { key: 'FORBIDDEN', message: 'no' } }), 403],
		[new TypeError('offline'), 503]
	])('turns a failed read into the error page (%#)', async (answer, status) => {
		fakeFetch(answer);
		const failure = await runLoad(load, '/balances?view=hazelnut').result.catch((e: unknown) => e);
		expect(isHttpError(failure)).toBe(true);
		expect(failure).toMatchObject({ status });
	});
});
