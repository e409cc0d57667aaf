// Sends the authentication service's Frontend-API requests through the
// shell's relay (`clerk_fetch`), so that their `authorization` response
// header (the client token) reaches the page. Every other request keeps
// going through the web view's own fetch.
import { invoke } from '$lib/native';

/** The `request` argument of `clerk_fetch`. */
export interface FapiRequest {
	url: string;
	method: string;
	headers: [string, string][];
	body: number[] | null;
}

/** The result of `clerk_fetch`. */
export interface FapiResponse {
	status: number;
	headers: [string, string][];
	body: string;
}

// Statuses whose responses carry no body by definition.
const NULL_BODY_STATUSES = new Set([101, 204, 205, 304]);

/**
 * The Frontend-API host (with ":port" when the key names one) encoded in a
 * publishable key: its third "_"-separated part is base64 of the host plus
 * "$". A key with fewer parts, or one that does not decode, gives "".
 */
export function fapiHostFromPublishableKey(publishableKey: string): string {
	const parts = publishableKey.split('_');
	if (parts.length < 3) return '';
	let decoded: string;
	try {
		decoded = atob(parts[2]);
	} catch {
		return '';
	}
	return decoded.endsWith('$') ? decoded.slice(0, -1) : decoded;
}

// The host:port a fetch call is aimed at, or null when its URL does not parse
// here (then the original fetch reports it as it would without us).
function targetHost(input: RequestInfo | URL): string | null {
	const url =
		input instanceof Request ? input.url : input instanceof URL ? input.href : String(input);
	try {
		return new URL(url, globalThis.location?.href).host;
	} catch {
		return null;
	}
}

function untilAborted<T>(work: Promise<T>, signal: AbortSignal): Promise<T> {
	if (signal.aborted) return Promise.reject(signal.reason);
	return new Promise<T>((resolve, reject) => {
		const onAbort = () => reject(signal.reason);
		signal.addEventListener('abort', onAbort, { once: true });
		work.then(
			(value) => {
				signal.removeEventListener('abort', onAbort);
				resolve(value);
			},
			(error: unknown) => {
				signal.removeEventListener('abort', onAbort);
				reject(error);
			}
		);
	});
}

async function relay(request: Request): Promise<Response> {
	if (request.signal.aborted) throw request.signal.reason;
	const method = request.method;
	const body =
		method === 'GET' || method === 'HEAD'
			? null
			: Array.from(new Uint8Array(await request.arrayBuffer()));
	const fapiRequest: FapiRequest = {
		url: request.url,
		method,
		headers: [...request.headers],
		body
	};
	// The native request cannot be cancelled; an abort only stops the wait.
	const result = await untilAborted(
		invoke<FapiResponse>('clerk_fetch', { request: fapiRequest }),
		request.signal
	);
	const response = new Response(NULL_BODY_STATUSES.has(result.status) ? null : result.body, {
		status: result.status,
		headers: result.headers
	});
	Object.defineProperty(response, 'url', { value: request.url });
	return response;
}

/**
 * A fetch function that relays requests to `fapiHost` (exact host and port)
 * and hands every other call unchanged to `original`. An empty host matches
 * nothing. A failing `clerk_fetch` rejects with its error text.
 */
export function createRelayFetch(fapiHost: string, original: typeof fetch): typeof fetch {
	return async (input, init) => {
		const host = targetHost(input);
		if (fapiHost === '' || host !== fapiHost) return original(input, init);
		// Built only for relayed calls: building it for the others would
		// consume a Request body that the original fetch still needs.
		return relay(new Request(input, init));
	};
}

/**
 * Replaces the global fetch with the relaying one for the publishable key's
 * host. Call once at start, before the authentication client loads. Returns
 * a function that puts the previous fetch back.
 */
export function installFetchInterceptor(
	publishableKey: string,
	target: { fetch: typeof fetch } = globalThis
): () => void {
	const original = target.fetch;
	target.fetch = createRelayFetch(fapiHostFromPublishableKey(publishableKey), (input, init) =>
		original(input, init)
	);
	return () => {
		target.fetch = original;
	};
}
