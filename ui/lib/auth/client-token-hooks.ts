// Native-client mode for the service client: every request leaves without
// cookies, marked `_is_native=1`, with the stored client token in
// `authorization`; a new token in a response's `authorization` is kept.
// The library does none of this by itself.
import type { ClientTokenStore } from './client-token-store';

/** The parts of a Frontend-API request the hooks touch. */
export interface HookedRequest {
	url?: URL;
	headers?: HeadersInit;
	credentials?: RequestCredentials;
}

export interface HookedResponse {
	headers?: Headers;
}

/** The two registration points the service client offers for its requests. */
export interface RequestHookTarget {
	__internal_onBeforeRequest(callback: (request: HookedRequest) => unknown): void;
	__internal_onAfterResponse(
		callback: (request: HookedRequest, response?: HookedResponse) => unknown
	): void;
}

/**
 * Registers the hooks. A token store that cannot be read fails the request,
 * and so does one that cannot keep the token a response brought: the user
 * must not seem signed in with a session the next start would not find.
 * The client library hands either failure, a SecretStoreError, to the
 * caller unchanged (except while it takes the browser for offline, when it
 * answers the request with nothing).
 */
export function installClientTokenHooks(target: RequestHookTarget, store: ClientTokenStore): void {
	target.__internal_onBeforeRequest(async (request) => {
		const token = await store.load();
		request.credentials = 'omit';
		request.url?.searchParams.set('_is_native', '1');
		const headers = new Headers(request.headers);
		headers.set('authorization', token ?? '');
		request.headers = headers;
	});
	target.__internal_onAfterResponse(async (_request, response) => {
		const token = response?.headers?.get('authorization');
		if (token === null || token === undefined) return;
		await store.save(token);
	});
}
