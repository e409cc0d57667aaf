// Shape checks on the answers' `data`, so that a server answering something
// unexpected shows as a clear error instead of a crash deep in a screen.

import { ApiError, API_ERROR_MESSAGES } from './errors';
import type { Page } from './page';

function unexpected(what: string, data: unknown): ApiError {
	// An answer we cannot read is a fault worth a console line.
	console.error(`unexpected answer for ${what}:`, data);
	return new ApiError({
		status: 500,
		key: 'INTERNAL_ERROR',
		message: API_ERROR_MESSAGES.INTERNAL_ERROR
	});
}

function isObject(value: unknown): value is Record<string, unknown> {
	return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** `data` as a single record; fails with INTERNAL_ERROR unless it is a JSON object. */
export function asObject<T>(what: string, data: unknown): T {
	if (!isObject(data)) throw unexpected(what, data);
	return data as T;
}

/** `data` as a list; fails with INTERNAL_ERROR unless it is a JSON array. */
export function asList<T>(what: string, data: unknown): T[] {
	if (!Array.isArray(data)) throw unexpected(what, data);
	return data as T[];
}

/** `data` as a page envelope; fails with INTERNAL_ERROR unless items and counters are there. */
export function asPage<T>(what: string, data: unknown): Page<T> {
	const ok =
		isObject(data) &&
		Array.isArray(data.items) &&
		['page', 'size', 'totalItems', 'totalPages'].every((k) => typeof data[k] === 'number');
	if (!ok) throw unexpected(what, data);
	return data as unknown as Page<T>;
}
