import { error } from '@sveltejs/kit';
import { ApiError, invoices, pageFailure } from '$lib/api';
import type { PageLoad } from './$types';

const INVOICE_NOT_FOUND = 'Fatura bulunamadı. Silinmiş olabilir.';

export const load = (async ({ params }) => {
	try {
		return { invoice: await invoices.get(params.id) };
	} catch (failure) {
		// A malformed id is as gone as a deleted invoice.
		if (failure instanceof ApiError && (failure.status === 404 || failure.status === 400)) {
			error(404, INVOICE_NOT_FOUND);
		}
		const { status, message } = pageFailure(failure);
		error(status, message);
	}
}) satisfies PageLoad;
