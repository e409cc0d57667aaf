// The analytics pages load their blocks independently: each read settles into
// its data or the text of its failure, and never rejects, so one failing block
// leaves the others standing and no rejection goes unobserved.

import { ApiError, apiErrorMessage } from '$lib/api';

/** A settled read: its data, or the Turkish text of its failure. */
export type Block<T> = { ok: true; data: T } | { ok: false; message: string };

/** Never rejects; a failure that is not the API's is logged as the bug it is. */
export async function settle<T>(read: Promise<T>): Promise<Block<T>> {
	try {
		return { ok: true, data: await read };
	} catch (failure) {
		if (!(failure instanceof ApiError)) console.error(failure);
		return { ok: false, message: apiErrorMessage(failure) };
	}
}
