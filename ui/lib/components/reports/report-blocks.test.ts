import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, API_ERROR_MESSAGES } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { reportSelection } from './report-address';
import { loadReportBlocks } from './report-blocks';

const selection = reportSelection(
	new URLSearchParams('range=all&bucket=day&metric=payable'),
	'2026-12-15'
);
const pathOf = (url: string) => {
	const u = new URL(url);
	return `${u.pathname}?${[...u.searchParams]
		.map(([k, v]) => `${k}=${v}`)
		.sort()
		.join('&')}`;
};

describe('loadReportBlocks', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => vi.unstubAllGlobals());

	it('starts the five reads at once with the page’s queries', async () => {
		const waiting: (() => void)[] = [];
		const { requests } = fakeFetch(
			() => new Promise((resolve) => waiting.push(() => resolve(json(200, { data: [] }))))
		);
		const blocks = loadReportBlocks(selection);
		// All five are under way before any has answered.
		await vi.waitFor(() => expect(requests).toHaveLength(5));
		expect(requests.map((r) => pathOf(r.url)).sort()).toEqual([
			'/api/v1/analytics/activity?bucket=day&from=2023-12-16&to=2026-12-15',
			'/api/v1/analytics/counterparties?from=2023-12-16&limit=10&metric=payable&to=2026-12-15',
			'/api/v1/analytics/positions?bucket=day&from=2023-12-16&to=2026-12-15',
			'/api/v1/analytics/seasons?',
			'/api/v1/analytics/yield-distribution?from=2023-12-16&to=2026-12-15&width=1'
		]);
		waiting.forEach((answer) => answer());
		expect(await blocks.seasons).toEqual({ ok: true, data: [] });
	});

	it('lets one block fail while the others read', async () => {
		const refused = json(400, {
			error: {
				key: 'VALIDATION_FAILED',
				message: 'invalid',
				details: [{ field: 'bucket', message: 'range has more than 400 steps' }]
			}
		});
		fakeFetch((request) =>
			Promise.resolve(
				/activity|positions/.test(request.url) ? refused.clone() : json(200, { data: [] })
			)
		);
		const blocks = loadReportBlocks(selection);
		const failed = { ok: false, message: API_ERROR_MESSAGES.VALIDATION_FAILED };
		expect(await blocks.activity).toEqual(failed);
		expect(await blocks.positions).toEqual(failed);
		for (const block of [blocks.yields, blocks.ranking, blocks.seasons]) {
			expect(await block).toEqual({ ok: true, data: [] });
		}
	});
});
