import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRequest, configureApi } from './client';
import { ApiError, API_ERROR_MESSAGES } from './errors';
import { fakeFetch, json, text } from './fake-fetch';

let tokens: (string | null)[];
beforeEach(() => {
	tokens = [];
	let n = 0;
	configureApi({
		baseUrl: 'https://api.test/',
		getToken: async () => {
			const token = `t${++n}`;
			tokens.push(token);
			return token;
		}
	});
});
afterEach(() => {
	vi.unstubAllGlobals();
	vi.useRealTimers();
});

async function failure(promise: Promise<unknown>): Promise<unknown> {
	try {
		await promise;
	} catch (e) {
		return e;
	}
	throw new Error('expected the request to fail');
}

describe('request', () => {
	it('builds the URL from the base and the query, leaving out empty values', async () => {
		const { requests } = fakeFetch(json(200, { data: 1 }));
		await apiRequest('GET', '/api/v1/x', {
			query: {
				zero: 0,
				no: false,
				none: null,
				gone: undefined,
				empty: '',
				list: ['a', 2],
				q: 'ali veli',
				n: 2.5
			}
		});
		expect(requests[0].url).toBe(
			'https://api.test/api/v1/x?zero=0&no=false&list=a%2C2&q=ali+veli&n=2.5'
		);
	});

	it.each([
		['https://api.test///', 'https://api.test/api/v1/x'],
		['https://api.test/base/', 'https://api.test/base/api/v1/x'],
		['https://api.test', 'https://api.test/api/v1/x']
	])('base %s gives %s', async (baseUrl, expected) => {
		configureApi({ baseUrl, getToken: async () => null });
		const { requests } = fakeFetch(json(200, { data: 1 }));
		await apiRequest('GET', '/api/v1/x', { query: {} });
		expect(requests[0].url).toBe(expected);
	});

	it('sends the token, a JSON body and the quoted version', async () => {
		const { requests } = fakeFetch(json(200, { data: { id: 'c1' } }));
		await apiRequest('PUT', '/api/v1/counterparties/c1', { body: { notes: 'ğüşiöç' }, ifMatch: 7 });
		expect(requests[0]).toEqual({
			url: 'https://api.test/api/v1/counterparties/c1',
			method: 'PUT',
			headers: {
				accept: 'application/json',
				authorization: 'Bearer t1',
				'content-type': 'application/json; charset=utf-8',
				'if-match': '"7"'
			},
			body: '{"notes":"ğüşiöç"}'
		});
	});

	it('sends no authorization without a session, and no content type without a body', async () => {
		configureApi({ baseUrl: 'https://api.test', getToken: async () => null });
		const { requests } = fakeFetch(json(200, { data: [] }));
		await apiRequest('GET', '/api/v1/products');
		expect(requests[0].headers).toEqual({ accept: 'application/json' });
		expect(requests[0].body).toBeUndefined();
	});

	it('sends the query and body as they were when the call was made', async () => {
		const { requests } = fakeFetch(json(200, { data: 1 }));
		const query = { page: 0 };
		const body = { amount: 100 };
		const pending = apiRequest('POST', '/x', { query, body });
		query.page = 5;
		body.amount = 999;
		await pending;
		expect(requests[0].url).toBe('https://api.test/x?page=0');
		expect(requests[0].body).toBe('{"amount":100}');
	});

	it('fails plainly when used before configuration', async () => {
		vi.resetModules();
		const fresh = await import('./client');
		await expect(fresh.apiRequest('GET', '/x')).rejects.toThrow(
			'configureApi() has not been called'
		);
	});
});

describe('response', () => {
	it.each([
		['data and tag', json(200, { data: { a: 1 }, meta: {} }, { ETag: '"3"' }), { a: 1 }, '"3"'],
		['201 created', json(201, { data: [1] }), [1], null],
		['204 with a tag', text(204, null, { ETag: 'W/"9"' }), undefined, 'W/"9"'],
		['2xx that is not JSON', text(200, 'ok'), undefined, null],
		['2xx without data', json(200, {}), undefined, null],
		['error member set to null', json(200, { data: 5, error: null }), 5, null]
	])('%s', async (_, response, data, etag) => {
		fakeFetch(response);
		expect(await apiRequest('GET', '/x')).toEqual({ data, etag });
	});

	it.each([
		[
			'table text wins over the server text',
			json(409, {
				error: { key: 'CONFLICT', message: 'national id taken', details: [] },
				meta: { requestId: 'r-1' }
			}),
			{ status: 409, key: 'CONFLICT', message: API_ERROR_MESSAGES.CONFLICT, requestId: 'r-1' }
		],
		[
			'HTML error page',
			text(418, '<html>teapot</html>', { 'Content-Type': 'text/html' }),
			{
				status: 418,
				key: 'INTERNAL_ERROR',
				message: API_ERROR_MESSAGES.INTERNAL_ERROR,
				requestId: null
			}
		],
		[
			'empty 401',
			text(401, ''),
			{ status: 401, key: 'UNAUTHORIZED', message: API_ERROR_MESSAGES.UNAUTHORIZED }
		],
		[
			'401 whose error has no key',
			json(401, { error: { message: 'expired' } }),
			{ status: 401, key: 'UNAUTHORIZED', message: API_ERROR_MESSAGES.UNAUTHORIZED }
		],
		[
			'unknown key shows the server text',
			json(422, { error: { key: 'BATCH_CLOSED', message: 'Parti kapandı.' } }),
			{ status: 422, key: 'BATCH_CLOSED', message: 'Parti kapandı.' }
		],
		[
			'unknown key without a text',
			json(400, { error: { key: 'BATCH_CLOSED' } }),
			{ status: 400, key: 'BATCH_CLOSED', message: API_ERROR_MESSAGES.INTERNAL_ERROR }
		],
		[
			'error member inside a 2xx',
			json(200, { error: { key: 'SALE_INVOICED', message: 'locked' } }),
			{ status: 200, key: 'SALE_INVOICED', message: API_ERROR_MESSAGES.SALE_INVOICED }
		],
		[
			'JSON that is not an envelope',
			text(500, '"oops"'),
			{ status: 500, key: 'INTERNAL_ERROR', message: API_ERROR_MESSAGES.INTERNAL_ERROR }
		]
	])('%s', async (_, response, expected) => {
		fakeFetch(response);
		const e = await failure(apiRequest('GET', '/x'));
		expect(e).toBeInstanceOf(ApiError);
		expect(e).toMatchObject(expected);
	});

	it('keeps the details and maps them to field messages', async () => {
		fakeFetch(
			json(400, {
				error: {
					key: 'VALIDATION_FAILED',
					message: 'Validation failed',
					details: [
						{ field: 'grossWeightKg', message: 'must be greater than 0' },
						{ field: 'yieldRate', message: 'must be less than or equal to 100' }
					]
				},
				meta: { requestId: 'abc' }
			})
		);
		const e = (await failure(apiRequest('POST', '/api/v1/deposits', { body: {} }))) as ApiError;
		expect(e.details).toEqual([
			{ field: 'grossWeightKg', message: 'must be greater than 0' },
			{ field: 'yieldRate', message: 'must be less than or equal to 100' }
		]);
		expect(e.fieldErrors).toEqual({
			grossWeightKg: 'Sıfırdan büyük olmalı.',
			yieldRate: 'En fazla 100 olabilir.'
		});
		expect(e.requestId).toBe('abc');
	});

	it('turns an unreachable server into NETWORK with status 0', async () => {
		fakeFetch(new TypeError('Failed to fetch'));
		const e = await failure(apiRequest('GET', '/x'));
		expect(e).toMatchObject({
			name: 'ApiError',
			status: 0,
			key: 'NETWORK',
			message: API_ERROR_MESSAGES.NETWORK
		});
	});
});

describe('token getter failure', () => {
	it('passes an ApiError of the getter on and sends nothing', async () => {
		const unreachable = new ApiError({
			status: 0,
			key: 'NETWORK',
			message: API_ERROR_MESSAGES.NETWORK
		});
		configureApi({ baseUrl: 'https://api.test', getToken: () => Promise.reject(unreachable) });
		const { requests } = fakeFetch(json(200, { data: 1 }));
		expect(await failure(apiRequest('GET', '/x'))).toBe(unreachable);
		expect(requests).toHaveLength(0);
	});

	it('turns any other failure of the getter into INTERNAL_ERROR and logs it', async () => {
		const cause = new Error('Clerk: Something went wrong');
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		configureApi({ baseUrl: 'https://api.test', getToken: () => Promise.reject(cause) });
		const { requests } = fakeFetch(json(200, { data: 1 }));
		const e = await failure(apiRequest('GET', '/x'));
		expect(e).toBeInstanceOf(ApiError);
		expect(e).toMatchObject({
			status: 500,
			key: 'INTERNAL_ERROR',
			message: 'Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'
		});
		expect(requests).toHaveLength(0);
		expect(log).toHaveBeenCalledWith(expect.any(String), cause);
		log.mockRestore();
	});
});

describe('cancellation', () => {
	it('passes the abort error through unchanged', async () => {
		const controller = new AbortController();
		const reason = new DOMException('stop', 'AbortError');
		// Like fetch: rejects with the signal's reason when it fires while the request is out.
		const { fn } = fakeFetch(
			(_, signal) =>
				new Promise((_, reject) => signal?.addEventListener('abort', () => reject(signal.reason)))
		);
		const pending = failure(apiRequest('GET', '/x', { signal: controller.signal }));
		await vi.waitFor(() => expect(fn).toHaveBeenCalledTimes(1));
		controller.abort(reason);
		expect(await pending).toBe(reason);
	});

	it('stops waiting between provisioning attempts when cancelled', async () => {
		vi.useFakeTimers();
		const controller = new AbortController();
		const { fn } = fakeFetch(json(503, { error: { key: 'USER_NOT_PROVISIONED' } }));
		const pending = failure(apiRequest('GET', '/x', { signal: controller.signal }));
		await vi.advanceTimersByTimeAsync(100);
		controller.abort('left the page');
		expect(await pending).toBe('left the page');
		await vi.advanceTimersByTimeAsync(20_000);
		expect(fn).toHaveBeenCalledTimes(1);
	});
});

describe('provisioning retry', () => {
	const notReady = () =>
		json(503, { error: { key: 'ORGANIZATION_NOT_PROVISIONED', message: 'wait' } });

	// How many requests have gone out just before and at each wait's end.
	const checkpoints: [number, number][] = [
		[0, 1],
		[699, 1],
		[700, 2],
		[2199, 2],
		[2200, 3],
		[5199, 3],
		[5200, 4],
		[10199, 4],
		[10200, 5]
	];

	async function stepThrough(fn: { mock: { calls: unknown[] } }) {
		let now = 0;
		for (const [at, calls] of checkpoints) {
			await vi.advanceTimersByTimeAsync(at - now);
			now = at;
			expect(fn.mock.calls.length, `requests after ${at} ms`).toBe(calls);
		}
	}

	it('retries after 700, 1500, 3000 and 5000 ms with a fresh token, then returns the data', async () => {
		vi.useFakeTimers();
		const { fn, requests } = fakeFetch(
			notReady(),
			notReady(),
			notReady(),
			notReady(),
			json(200, { data: 'ready' })
		);
		const pending = apiRequest('GET', '/x');
		await stepThrough(fn);
		expect(await pending).toEqual({ data: 'ready', etag: null });
		expect(requests.map((r) => r.headers.authorization)).toEqual([
			'Bearer t1',
			'Bearer t2',
			'Bearer t3',
			'Bearer t4',
			'Bearer t5'
		]);
	});

	it('gives up after the fifth attempt with the table text', async () => {
		vi.useFakeTimers();
		const { fn } = fakeFetch(
			json(503, { error: { key: 'USER_NOT_PROVISIONED', message: 'wait' } })
		);
		const pending = failure(apiRequest('GET', '/x'));
		await stepThrough(fn);
		await vi.advanceTimersByTimeAsync(60_000);
		expect(fn).toHaveBeenCalledTimes(5);
		expect(await pending).toMatchObject({
			key: 'USER_NOT_PROVISIONED',
			message: API_ERROR_MESSAGES.USER_NOT_PROVISIONED
		});
	});

	it.each([
		['server error', json(503, { error: { key: 'INTERNAL_ERROR' } })],
		['network failure', new TypeError('Failed to fetch')],
		['unauthorized', text(401, '')]
	])('does not retry a %s', async (_, answer) => {
		vi.useFakeTimers();
		const { fn } = fakeFetch(answer);
		const pending = failure(apiRequest('GET', '/x'));
		await vi.advanceTimersByTimeAsync(20_000);
		expect(await pending).toBeInstanceOf(ApiError);
		expect(fn).toHaveBeenCalledTimes(1);
	});
});
