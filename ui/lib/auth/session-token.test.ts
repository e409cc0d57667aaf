import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiRequest, configureApi, pageFailure } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { sessionToken, type TokenSource } from './session-token';
import { offlineFailure, serviceError, transportFailure } from './test-failures';

const UNREACHABLE = 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.';

const session = (getToken: () => Promise<string | null>): TokenSource => ({ getToken });

afterEach(() => vi.unstubAllGlobals());

describe('sessionToken', () => {
	it.each([
		['no session', null, null],
		['a session without a token', session(async () => null), null],
		['a session with a token', session(async () => 'jwt'), 'jwt']
	])('gives %s → %o', async (_, source, expected) => {
		expect(await sessionToken(source)).toBe(expected);
	});

	it.each([
		['the relay’s rejection', transportFailure()],
		['the library’s offline error', offlineFailure()]
	])('reports %s as the backend client’s NETWORK failure', async (_, cause) => {
		await expect(sessionToken(session(() => Promise.reject(cause)))).rejects.toMatchObject({
			name: 'ApiError',
			status: 0,
			key: 'NETWORK',
			message: UNREACHABLE
		});
	});

	it('passes any other failure on unchanged', async () => {
		const cause = serviceError('authentication_invalid', 401);
		await expect(sessionToken(session(() => Promise.reject(cause)))).rejects.toBe(cause);
	});
});

describe('a page load while the authentication service is unreachable', () => {
	it('fails with 503 and the Turkish text, not the library’s English one', async () => {
		const { requests } = fakeFetch(json(200, { data: [] }));
		configureApi({
			baseUrl: 'https://api.test',
			getToken: () => sessionToken(session(() => Promise.reject(transportFailure())))
		});
		const failure = await apiRequest('GET', '/api/v1/products').catch((e: unknown) => e);
		expect(pageFailure(failure)).toEqual({ status: 503, message: UNREACHABLE });
		expect(requests).toHaveLength(0);
	});
});
