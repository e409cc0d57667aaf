import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_ERROR_MESSAGES, configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { runLoad } from '$lib/api/fake-load';
import { load } from './+page';

type Loaded = Record<string, unknown> & { selection: Record<string, unknown> };

const query = (url: string) => new URL(url).pathname + new URL(url).search;

describe('reports load', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-12-15T09:00:00Z') });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it('covers this season up to today without parameters, by weeks', async () => {
		const { requests } = fakeFetch(json(200, { data: [] }));
		const { result, order } = runLoad<Loaded>(load, '/reports');
		const data = await result;
		expect(order).toEqual(['parent', 'depends app:ledger']);
		expect(data.selection).toEqual({
			period: 'season',
			from: '2026-08-01',
			to: '2026-12-15',
			bucket: 'week',
			bucketChosen: false,
			metric: 'purchased_kg'
		});
		await data.seasons;
		expect(requests.map((r) => query(r.url))).toEqual([
			'/api/v1/analytics/activity?from=2026-08-01&to=2026-12-15&bucket=week',
			'/api/v1/analytics/positions?from=2026-08-01&to=2026-12-15&bucket=week',
			'/api/v1/analytics/yield-distribution?from=2026-08-01&to=2026-12-15&width=1',
			'/api/v1/analytics/counterparties?metric=purchased_kg&from=2026-08-01&to=2026-12-15&limit=10',
			'/api/v1/analytics/seasons'
		]);
	});

	it('returns before the reads answer, each settling on its own', async () => {
		const answers: (() => void)[] = [];
		fakeFetch(
			(request) =>
				new Promise((resolve) =>
					answers.push(() =>
						resolve(
							request.url.includes('seasons')
								? json(503, { error: { key: 'INTERNAL_ERROR', message: 'down' } })
								: json(200, { data: [] })
						)
					)
				)
		);
		const data = await runLoad<Loaded>(load, '/reports?range=month&metric=nope').result;
		expect(data.selection).toMatchObject({
			from: '2026-12-01',
			bucket: 'day',
			metric: 'purchased_kg'
		});
		await vi.waitFor(() => expect(answers).toHaveLength(5));
		answers.forEach((answer) => answer());
		expect(await data.activity).toEqual({ ok: true, data: [] });
		expect(await data.seasons).toEqual({ ok: false, message: API_ERROR_MESSAGES.INTERNAL_ERROR });
	});
});
