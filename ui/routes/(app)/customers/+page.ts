import { error } from '@sveltejs/kit';
import { counterparties, pageFailure } from '$lib/api';
import { customerListQuery } from '$lib/components/customers/list-address';
import type { PageLoad } from './$types';

export const load = (async ({ url, depends }) => {
	depends('app:customers');
	const query = customerListQuery(url.searchParams);
	try {
		const list = await counterparties.list({ ...query, q: query.q || undefined });
		return { q: query.q, sort: query.sort, list };
	} catch (failure) {
		const { status, message } = pageFailure(failure);
		error(status, message);
	}
}) satisfies PageLoad;
