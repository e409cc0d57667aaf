import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_ERROR_MESSAGES, configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { runLoad } from '$lib/api/fake-load';
import { load } from './+page';

type Loaded = Record<string, unknown> & {
	today: string;
	summary: Promise<unknown>;
	recent: Promise<unknown>;
	activity: Promise<unknown>;
	ranking: Promise<unknown>;
	balances: Promise<unknown>;
};

const address = (url: string) => {
	const u = new URL(url);
	return u.pathname + u.search;
};

describe('home load', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-12-14T22:30:00Z') });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it('starts the five reads at once for the Istanbul day and its season', async () => {
		const { requests } = fakeFetch(json(200, { data: [] }));
		const { result, order } = runLoad<Loaded>(load, '/');
		const data = await result;
		// 22:30 UTC is already the 15th in Istanbul.
		expect(data.today).toBe('2026-12-15');
		expect(order).toEqual(['parent', 'depends app:ledger']);
		expect(requests.map((r) => address(r.url)).sort()).toEqual(
			[
				'/api/v1/analytics/summary',
				'/api/v1/ledger-entries?size=8',
				'/api/v1/analytics/activity?from=2026-08-01&to=2026-12-15&bucket=week',
				'/api/v1/analytics/counterparties?metric=deposited_kg&limit=5',
				'/api/v1/analytics/balance-sheet'
			].sort()
		);
	});

	it('takes the season of the first of August as starting that day', async () => {
		vi.setSystemTime(new Date('2027-08-01T09:00:00Z'));
		const { requests } = fakeFetch(json(200, { data: [] }));
		await runLoad<Loaded>(load, '/').result;
		expect(requests.map((r) => address(r.url))).toContain(
			'/api/v1/analytics/activity?from=2027-08-01&to=2027-08-01&bucket=week'
		);
	});

	it('settles each read on its own: a failure becomes its text, never a rejection', async () => {
		fakeFetch(async (request) => {
			const path = new URL(request.url).pathname;
			if (path.endsWith('/summary'))
				return json(500, { error: { key: 'INTERNAL_ERROR', message: 'boom' } });
			if (path.endsWith('/counterparties')) throw new TypeError('offline');
			if (path.endsWith('/ledger-entries'))
				return json(200, { data: { items: [], page: 0, size: 8, totalItems: 0, totalPages: 0 } });
			return json(200, { data: path.endsWith('/activity') ? [] : { money: {} } });
		});
		const data = await runLoad<Loaded>(load, '/').result;
		expect(await data.summary).toEqual({ ok: false, message: API_ERROR_MESSAGES.INTERNAL_ERROR });
		expect(await data.ranking).toEqual({ ok: false, message: API_ERROR_MESSAGES.NETWORK });
		expect(await data.recent).toMatchObject({ ok: true, data: { items: [] } });
		expect(await data.activity).toEqual({ ok: true, data: [] });
		expect(await data.balances).toEqual({ ok: true, data: { money: {} } });
	});
});
