import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
	analytics,
	configureApi,
	counterparties,
	desktopAuth,
	invoices,
	ledger,
	products
} from './index';
import { API_ERROR_MESSAGES } from './errors';
import { fakeFetch, json, text } from './fake-fetch';

beforeEach(() => configureApi({ baseUrl: 'https://api.test', getToken: async () => 'tok' }));
afterEach(() => vi.unstubAllGlobals());

const body = { any: 'body' };
const v = '/api/v1';

// operation, call, method, path with query, JSON body sent, If-Match sent
const operations: [string, () => Promise<unknown>, string, string, unknown, string | undefined][] =
	[
		[
			'counterparties.list',
			() => counterparties.list({ q: 'ali', sort: 'lastName', page: 0, size: 20 }),
			'GET',
			`${v}/counterparties?q=ali&sort=lastName&page=0&size=20`,
			undefined,
			undefined
		],
		[
			'counterparties.list default',
			() => counterparties.list(),
			'GET',
			`${v}/counterparties`,
			undefined,
			undefined
		],
		[
			'counterparties.get',
			() => counterparties.get('c1'),
			'GET',
			`${v}/counterparties/c1`,
			undefined,
			undefined
		],
		[
			'counterparties.create',
			() => counterparties.create(body as never),
			'POST',
			`${v}/counterparties`,
			body,
			undefined
		],
		[
			'counterparties.update',
			() => counterparties.update('c1', 4, body as never),
			'PUT',
			`${v}/counterparties/c1`,
			body,
			'"4"'
		],
		[
			'counterparties.statement',
			() => counterparties.statement('c1', { from: '2025-01-01', to: null }),
			'GET',
			`${v}/counterparties/c1/statement?from=2025-01-01`,
			undefined,
			undefined
		],
		['products.list', () => products.list(), 'GET', `${v}/products`, undefined, undefined],
		['products.get', () => products.get('p1'), 'GET', `${v}/products/p1`, undefined, undefined],
		[
			'products.create',
			() => products.create(body as never),
			'POST',
			`${v}/products`,
			body,
			undefined
		],
		[
			'products.update',
			() => products.update('p1', 'v9', body as never),
			'PUT',
			`${v}/products/p1`,
			body,
			'"v9"'
		],
		[
			'products.prices',
			() => products.prices('p1', { from: '2025-01-01', to: '2025-01-31' }),
			'GET',
			`${v}/products/p1/prices?from=2025-01-01&to=2025-01-31`,
			undefined,
			undefined
		],
		[
			'products.setPrice now',
			() => products.setPrice('p1', 145.5),
			'POST',
			`${v}/products/p1/prices`,
			{ unitPrice: 145.5 },
			undefined
		],
		[
			'products.setPrice past',
			() => products.setPrice('p1', 140, '2025-01-05T09:00:00Z'),
			'POST',
			`${v}/products/p1/prices`,
			{ unitPrice: 140, effectiveAt: '2025-01-05T09:00:00Z' },
			undefined
		],
		[
			'ledger.recordDeposit',
			() => ledger.recordDeposit(body as never),
			'POST',
			`${v}/deposits`,
			body,
			undefined
		],
		[
			'ledger.updateDeposit',
			() => ledger.updateDeposit('e1', 2, body as never),
			'PUT',
			`${v}/deposits/e1`,
			body,
			'"2"'
		],
		[
			'ledger.recordPurchase',
			() => ledger.recordPurchase(body as never),
			'POST',
			`${v}/purchases`,
			body,
			undefined
		],
		[
			'ledger.updatePurchase',
			() => ledger.updatePurchase('e1', 2, body as never),
			'PUT',
			`${v}/purchases/e1`,
			body,
			'"2"'
		],
		[
			'ledger.recordDirectPurchase',
			() => ledger.recordDirectPurchase(body as never),
			'POST',
			`${v}/direct-purchases`,
			body,
			undefined
		],
		[
			'ledger.recordSale',
			() => ledger.recordSale(body as never),
			'POST',
			`${v}/sales`,
			body,
			undefined
		],
		[
			'ledger.updateSale',
			() => ledger.updateSale('e1', 2, body as never),
			'PUT',
			`${v}/sales/e1`,
			body,
			'"2"'
		],
		[
			'ledger.recordPayout',
			() => ledger.recordPayout(body as never),
			'POST',
			`${v}/payouts`,
			body,
			undefined
		],
		[
			'ledger.updatePayout',
			() => ledger.updatePayout('e1', 2, body as never),
			'PUT',
			`${v}/payouts/e1`,
			body,
			'"2"'
		],
		[
			'ledger.recordCollection',
			() => ledger.recordCollection(body as never),
			'POST',
			`${v}/collections`,
			body,
			undefined
		],
		[
			'ledger.updateCollection',
			() => ledger.updateCollection('e1', 2, body as never),
			'PUT',
			`${v}/collections/e1`,
			body,
			'"2"'
		],
		['ledger.get', () => ledger.get('e1'), 'GET', `${v}/ledger-entries/e1`, undefined, undefined],
		[
			'ledger.journal',
			() => ledger.journal({ type: 'sale', counterpartyId: 'c1', page: 2, size: 50 }),
			'GET',
			`${v}/ledger-entries?type=sale&counterpartyId=c1&page=2&size=50`,
			undefined,
			undefined
		],
		[
			'invoices.list',
			() => invoices.list({ buyerId: 'c1', page: 0, size: 20 }),
			'GET',
			`${v}/invoices?buyerId=c1&page=0&size=20`,
			undefined,
			undefined
		],
		['invoices.get', () => invoices.get('i1'), 'GET', `${v}/invoices/i1`, undefined, undefined],
		[
			'invoices.issue',
			() => invoices.issue(body as never),
			'POST',
			`${v}/invoices`,
			body,
			undefined
		],
		[
			'analytics.summary',
			() => analytics.summary(),
			'GET',
			`${v}/analytics/summary`,
			undefined,
			undefined
		],
		[
			'analytics.balanceSheet',
			() => analytics.balanceSheet(),
			'GET',
			`${v}/analytics/balance-sheet`,
			undefined,
			undefined
		],
		[
			'analytics.activity',
			() => analytics.activity({ from: '2024-08-01', to: '2025-07-31', bucket: 'week' }),
			'GET',
			`${v}/analytics/activity?from=2024-08-01&to=2025-07-31&bucket=week`,
			undefined,
			undefined
		],
		[
			'analytics.positions',
			() => analytics.positions({ bucket: 'month' }),
			'GET',
			`${v}/analytics/positions?bucket=month`,
			undefined,
			undefined
		],
		[
			'analytics.prices',
			() => analytics.prices({ productId: 'p1', from: '2025-01-01', to: '2025-01-31' }),
			'GET',
			`${v}/analytics/prices?productId=p1&from=2025-01-01&to=2025-01-31`,
			undefined,
			undefined
		],
		[
			'analytics.yieldDistribution',
			() => analytics.yieldDistribution({ width: 1 }),
			'GET',
			`${v}/analytics/yield-distribution?width=1`,
			undefined,
			undefined
		],
		[
			'analytics.counterparties',
			() => analytics.counterparties({ metric: 'deposited_kg', limit: 5 }),
			'GET',
			`${v}/analytics/counterparties?metric=deposited_kg&limit=5`,
			undefined,
			undefined
		],
		[
			'analytics.seasons for a product',
			() => analytics.seasons('p1'),
			'GET',
			`${v}/analytics/seasons?productId=p1`,
			undefined,
			undefined
		],
		[
			'analytics.seasons without a product',
			() => analytics.seasons(),
			'GET',
			`${v}/analytics/seasons`,
			undefined,
			undefined
		],
		[
			'desktopAuth.exchange',
			() => desktopAuth.exchange({ code: 'c', codeVerifier: 'v' }),
			'POST',
			`${v}/desktop-auth/tickets`,
			{ code: 'c', codeVerifier: 'v' },
			undefined
		]
	];

// What each operation answers: a page envelope, a list, or (the rest) one object.
const pages = ['counterparties.list', 'ledger.journal', 'invoices.list'];
const lists = [
	'statement',
	'products.list',
	'products.prices',
	'analytics.activity',
	'analytics.positions'
];
lists.push('analytics.yieldDistribution', 'analytics.counterparties', 'analytics.seasons');
const shapeOf = (name: string) =>
	pages.some((p) => name.startsWith(p))
		? 'page'
		: lists.some((l) => name.includes(l))
			? 'list'
			: 'object';
const answers = {
	object: { answer: 42 },
	list: [{ answer: 42 }],
	page: { items: [{ answer: 42 }], page: 0, size: 20, totalItems: 1, totalPages: 1 }
};

describe('catalogue', () => {
	it.each(operations)('%s', async (name, call, method, path, sent, ifMatch) => {
		const answer = answers[shapeOf(name)];
		const { requests } = fakeFetch(json(200, { data: answer, meta: {} }, { ETag: '"1"' }));
		expect(await call()).toEqual(answer);
		expect(requests).toHaveLength(1);
		const [request] = requests;
		expect(`${request.method} ${request.url}`).toBe(`${method} https://api.test${path}`);
		expect(request.body === undefined ? undefined : JSON.parse(request.body)).toEqual(sent);
		expect(request.headers['if-match']).toBe(ifMatch);
		expect(request.headers.authorization).toBe('Bearer tok');
	});

	it.each([
		[
			'counterparties.remove',
			() => counterparties.remove('c1', 3),
			`${v}/counterparties/c1`,
			'"3"'
		],
		['products.remove', () => products.remove('p1', 'abc'), `${v}/products/p1`, '"abc"'],
		['invoices.remove', () => invoices.remove('i1', 1), `${v}/invoices/i1`, '"1"'],
		['ledger.remove with a version', () => ledger.remove('e1', 5), `${v}/ledger-entries/e1`, '"5"'],
		[
			'ledger.remove without a version',
			() => ledger.remove('e1'),
			`${v}/ledger-entries/e1`,
			undefined
		]
	])('%s deletes and yields nothing', async (_, call, path, ifMatch) => {
		const { requests } = fakeFetch(text(204, null));
		expect(await call()).toBeUndefined();
		expect(`${requests[0].method} ${requests[0].url}`).toBe(`DELETE https://api.test${path}`);
		expect(requests[0].headers['if-match']).toBe(ifMatch);
	});

	it('does not let a later change of the caller’s query leak into a sent request', async () => {
		const { requests } = fakeFetch(json(200, { data: [] }));
		const query = { from: '2025-01-01' };
		const pending = counterparties.statement('c1', query);
		query.from = '1999-01-01';
		await pending;
		expect(requests[0].url).toContain('from=2025-01-01');
	});

	it.each(operations)('%s refuses an answer of the wrong shape', async (name, call) => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		const wrong = shapeOf(name) === 'object' ? [{ answer: 42 }] : { answer: 42 };
		for (const data of [wrong, null, undefined, 'text']) {
			fakeFetch(json(200, { data }));
			await expect(call()).rejects.toMatchObject({
				name: 'ApiError',
				key: 'INTERNAL_ERROR',
				message: API_ERROR_MESSAGES.INTERNAL_ERROR
			});
		}
		expect(log).toHaveBeenCalled();
		log.mockRestore();
	});

	it('refuses a page whose counters are missing', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		fakeFetch(json(200, { data: { items: [], page: 0 } }));
		await expect(ledger.journal()).rejects.toMatchObject({ key: 'INTERNAL_ERROR' });
		vi.restoreAllMocks();
	});

	it('fails with the ApiError of the answer', async () => {
		fakeFetch(json(404, { error: { key: 'COUNTERPARTY_NOT_FOUND', message: 'gone' } }));
		await expect(counterparties.get('c9')).rejects.toMatchObject({
			name: 'ApiError',
			status: 404,
			message: 'Müşteri bulunamadı. Silinmiş olabilir.'
		});
	});
});
