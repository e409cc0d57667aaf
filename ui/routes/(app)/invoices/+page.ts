import { error } from '@sveltejs/kit';
import { invoices, pageFailure } from '$lib/api';
import { pageIndex } from '$lib/components/list-address';
import { INVOICE_PAGE_SIZE } from '$lib/components/invoices';
import type { PageLoad } from './$types';

export const load = (async ({ url }) => {
	try {
		const list = await invoices.list({
			page: pageIndex(url.searchParams.get('page')),
			size: INVOICE_PAGE_SIZE
		});
		return { list };
	} catch (failure) {
		const { status, message } = pageFailure(failure);
		error(status, message);
	}
}) satisfies PageLoad;
