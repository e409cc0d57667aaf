// The one HTTP client for the backend API: URL and query, bearer token, JSON in
// and out, every failure as ApiError, and the retry while a new user or
// organization is still being prepared on the server.

import { ApiError, messageForKey, networkError, type ErrorDetail } from './errors';

export interface ApiConfig {
	baseUrl: string;
	/**
	 * The session's bearer token, or null/undefined without a session; asked
	 * anew for every attempt. It may fail with an ApiError (NETWORK when the
	 * service that issues tokens cannot be reached); any other failure of it
	 * fails the request as INTERNAL_ERROR.
	 */
	getToken: () => Promise<string | null | undefined>;
}

export type QueryValue =
	string | number | boolean | readonly (string | number | boolean)[] | null | undefined;

export interface RequestOptions {
	/** Entries that are null, undefined or '' are left out of the URL. */
	query?: object;
	/** Sent as JSON when not undefined. */
	body?: unknown;
	/** The record's version; sent quoted in If-Match. */
	ifMatch?: string | number;
	signal?: AbortSignal;
}

export interface ApiResult<T> {
	data: T | undefined;
	etag: string | null;
}

let config: ApiConfig | null = null;

/** Called once by the root layout before any request. */
export function configureApi(next: ApiConfig): void {
	config = { baseUrl: next.baseUrl.replace(/\/+$/, ''), getToken: next.getToken };
}

/** Waits before the 2nd to 5th attempt while the server answers "not provisioned". */
export const PROVISIONING_WAITS_MS: readonly number[] = [700, 1500, 3000, 5000];
const PROVISIONING_KEYS = new Set(['USER_NOT_PROVISIONED', 'ORGANIZATION_NOT_PROVISIONED']);

/**
 * One logical request. Resolves with the response's `data` and `ETag`; rejects
 * with ApiError, or with the signal's own error, unchanged, when cancelled.
 * `path` starts with "/" and is appended to the base URL as given.
 */
export async function apiRequest<T = unknown>(
	method: string,
	path: string,
	options: RequestOptions = {}
): Promise<ApiResult<T>> {
	if (!config) throw new Error('configureApi() has not been called');
	const active = config;
	// Fixed now, before the first await: the caller may reuse its objects meanwhile.
	const prepared: Prepared = {
		method,
		url: buildUrl(active.baseUrl, path, options.query),
		body: options.body === undefined ? undefined : JSON.stringify(options.body),
		ifMatch: options.ifMatch,
		signal: options.signal
	};
	for (let attempt = 0; ; attempt++) {
		try {
			return await exchange<T>(active, prepared);
		} catch (error) {
			const retry =
				error instanceof ApiError &&
				PROVISIONING_KEYS.has(error.key) &&
				attempt < PROVISIONING_WAITS_MS.length;
			if (!retry) throw error;
			await wait(PROVISIONING_WAITS_MS[attempt], options.signal);
		}
	}
}

/** Base URL, path, and the query's non-empty entries in the map's order; lists are comma-joined. */
export function buildUrl(baseUrl: string, path: string, query?: object): string {
	const params = new URLSearchParams();
	for (const [key, value] of Object.entries(query ?? {}) as [string, QueryValue][]) {
		if (value === null || value === undefined || value === '') continue;
		params.set(key, Array.isArray(value) ? value.join(',') : String(value));
	}
	const search = params.toString();
	return `${baseUrl}${path}${search ? (path.includes('?') ? '&' : '?') + search : ''}`;
}

interface Prepared {
	method: string;
	url: string;
	body: string | undefined;
	ifMatch: string | number | undefined;
	signal: AbortSignal | undefined;
}

async function exchange<T>(active: ApiConfig, request: Prepared): Promise<ApiResult<T>> {
	const headers: Record<string, string> = { Accept: 'application/json' };
	let token: string | null | undefined;
	try {
		token = await active.getToken();
	} catch (error) {
		throw tokenFailure(error);
	}
	if (token) headers.Authorization = `Bearer ${token}`;
	if (request.body !== undefined) headers['Content-Type'] = 'application/json; charset=utf-8';
	if (request.ifMatch !== undefined && request.ifMatch !== null) {
		headers['If-Match'] = `"${request.ifMatch}"`;
	}

	let response: Response;
	let text: string;
	try {
		response = await fetch(request.url, {
			method: request.method,
			headers,
			body: request.body,
			signal: request.signal
		});
		text = response.status === 204 ? '' : await response.text();
	} catch (error) {
		if (isCancellation(error, request.signal)) throw error;
		throw networkError();
	}

	const etag = response.headers.get('ETag');
	if (response.status === 204) return { data: undefined, etag };

	const body = parseJson(text);
	const error = body?.error;
	if (!response.ok || (error !== undefined && error !== null)) {
		throw toApiError(response.status, error, body?.meta);
	}
	return { data: body?.data as T | undefined, etag };
}

/** A failed token getter fails the request like any other failure, as an ApiError. */
function tokenFailure(error: unknown): ApiError {
	if (error instanceof ApiError) return error;
	console.error('no token for the request:', error);
	const key = 'INTERNAL_ERROR';
	return new ApiError({ status: 500, key, message: messageForKey(key) });
}

type Envelope = { data?: unknown; error?: unknown; meta?: unknown };

/** The body as a JSON object, or null: a body that is not JSON counts as none. */
function parseJson(text: string): Envelope | null {
	if (!text) return null;
	try {
		const value: unknown = JSON.parse(text);
		return typeof value === 'object' && value !== null ? (value as Envelope) : null;
	} catch {
		return null;
	}
}

function toApiError(status: number, error: unknown, meta: unknown): ApiError {
	const e = isObject(error) ? error : {};
	const key =
		typeof e.key === 'string' && e.key !== ''
			? e.key
			: status === 401
				? 'UNAUTHORIZED'
				: 'INTERNAL_ERROR';
	const serverMessage = typeof e.message === 'string' ? e.message : null;
	const details: ErrorDetail[] = Array.isArray(e.details)
		? e.details.filter(isObject).map((d) => ({
				field: String(d.field ?? ''),
				message: String(d.message ?? '')
			}))
		: [];
	const requestId = isObject(meta) && typeof meta.requestId === 'string' ? meta.requestId : null;
	return new ApiError({
		status,
		key,
		message: messageForKey(key, serverMessage),
		details,
		requestId
	});
}

function isObject(value: unknown): value is Record<string, unknown> {
	return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isCancellation(error: unknown, signal: AbortSignal | undefined): boolean {
	return signal?.aborted === true || (error instanceof Error && error.name === 'AbortError');
}

/** Resolves after `ms`, or rejects with the signal's reason as soon as it fires. */
function wait(ms: number, signal: AbortSignal | undefined): Promise<void> {
	return new Promise((resolve, reject) => {
		if (signal?.aborted) return reject(signal.reason);
		const onAbort = () => {
			clearTimeout(timer);
			reject(signal?.reason);
		};
		const timer = setTimeout(() => {
			signal?.removeEventListener('abort', onAbort);
			resolve();
		}, ms);
		signal?.addEventListener('abort', onAbort, { once: true });
	});
}
