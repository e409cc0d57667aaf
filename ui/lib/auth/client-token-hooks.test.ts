import { describe, expect, it } from 'vitest';
import {
	installClientTokenHooks,
	type HookedRequest,
	type HookedResponse,
	type RequestHookTarget
} from './client-token-hooks';
import type { ClientTokenStore } from './client-token-store';
import { SecretStoreError } from './secret-store-error';

/** A store in memory, counting its saves. */
function memoryStore(initial: string | null): ClientTokenStore & { saves: string[] } {
	let token = initial;
	const saves: string[] = [];
	return {
		saves,
		load: async () => token,
		save: async (next) => {
			saves.push(next);
			token = next;
		}
	};
}

/** The registration side of the service client: runs requests through the hooks. */
function hookedClient() {
	let before: (r: HookedRequest) => unknown = () => {};
	let after: (r: HookedRequest, response?: HookedResponse) => unknown = () => {};
	const target: RequestHookTarget = {
		__internal_onBeforeRequest: (cb) => (before = cb),
		__internal_onAfterResponse: (cb) => (after = cb)
	};
	return {
		target,
		async send(responseHeaders: Record<string, string> = {}) {
			const request: HookedRequest = {
				url: new URL('https://127.0.0.1:8781/v1/client?__clerk_api_version=2026-08-20'),
				headers: new Headers({ 'content-type': 'application/x-www-form-urlencoded' }),
				credentials: 'include'
			};
			await before(request);
			await after(request, { headers: new Headers(responseHeaders) });
			return request;
		}
	};
}

describe('client token hooks', () => {
	it('sends without cookies, marked native, with the stored token', async () => {
		const client = hookedClient();
		installClientTokenHooks(client.target, memoryStore('tok-1'));
		const request = await client.send();
		expect(request.credentials).toBe('omit');
		expect(request.url?.searchParams.get('_is_native')).toBe('1');
		expect(request.url?.searchParams.get('__clerk_api_version')).toBe('2026-08-20');
		const headers = new Headers(request.headers);
		expect(headers.get('authorization')).toBe('tok-1');
		expect(headers.get('content-type')).toBe('application/x-www-form-urlencoded');
	});

	it('sends the empty token when none is stored', async () => {
		const client = hookedClient();
		installClientTokenHooks(client.target, memoryStore(null));
		const request = await client.send();
		expect(new Headers(request.headers).get('authorization')).toBe('');
	});

	it('carries a new token into the next request and keeps it without one', async () => {
		const client = hookedClient();
		const store = memoryStore('old');
		installClientTokenHooks(client.target, store);
		await client.send({ authorization: 'new' });
		const next = await client.send();
		expect(new Headers(next.headers).get('authorization')).toBe('new');
		const after = await client.send();
		expect(new Headers(after.headers).get('authorization')).toBe('new');
		expect(store.saves).toEqual(['new']);
	});

	it.each([
		['a request whose token cannot be read', 'load' as const, {}],
		['a response whose token cannot be kept', 'save' as const, { authorization: 'new' }]
	])('fails %s with the store’s failure', async (_, operation, responseHeaders) => {
		const client = hookedClient();
		const store = memoryStore('old');
		const failure = new SecretStoreError(
			operation === 'load' ? 'read' : 'write',
			'Cannot create an item in a locked collection'
		);
		store[operation] = async () => {
			throw failure;
		};
		installClientTokenHooks(client.target, store);
		await expect(client.send(responseHeaders)).rejects.toBe(failure);
	});
});
