import { afterEach, describe, expect, it, vi } from 'vitest';
import { SecretStoreError } from '$lib/auth/secret-store-error';
import { serviceError, transportFailure } from '$lib/auth/test-failures';

const loadAuthService = vi.hoisted(() => vi.fn());
vi.mock('$app/environment', () => ({ browser: true }));
vi.mock('$lib/auth/fetch-interceptor', () => ({ installFetchInterceptor: vi.fn() }));
vi.mock('$lib/auth/service', () => ({ getSessionToken: vi.fn(), loadAuthService }));

/** The root load of a freshly started page whose service client load ends with `outcome`. */
async function rootLoad(outcome: Promise<unknown>) {
	loadAuthService.mockReturnValue(outcome);
	vi.resetModules();
	const { load } = await import('./+layout');
	return load();
}

afterEach(() => vi.restoreAllMocks());

describe('root load', () => {
	it('lets the pages in when the service client has loaded', async () => {
		expect(await rootLoad(Promise.resolve({}))).toEqual({ authFailed: false, startFailure: null });
	});

	it.each([
		[new SecretStoreError('read', 'Cannot create an item in a locked collection'), 'secret-store'],
		[transportFailure(), 'unreachable'],
		[serviceError('resource_not_found', 500), 'other']
	])('names the cause when the load fails with %o', async (error, cause) => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		const data = await rootLoad(Promise.reject(error));
		expect(data.authFailed).toBe(true);
		expect(data.startFailure?.cause).toBe(cause);
		expect(log).toHaveBeenCalledWith(expect.any(String), error);
	});
});
