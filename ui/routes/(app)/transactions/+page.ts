import { error } from '@sveltejs/kit';
import { counterparties, ledger, pageFailure } from '$lib/api';
import { journalFilters, journalQuery } from '$lib/components/journal/journal-address';
import { todayIso } from '$lib/format';
import type { PageLoad } from './$types';

export const load = (async ({ url, parent, depends }) => {
	await parent();
	depends('app:ledger');
	const filters = journalFilters(url.searchParams, todayIso());
	const { customerId } = filters;
	const [journal, customer] = await Promise.all([
		ledger.journal(journalQuery(filters, filters.page)).catch((failure: unknown) => {
			const { status, message } = pageFailure(failure);
			error(status, message);
		}),
		// A customer that cannot be read (deleted, say) still filters by its id.
		customerId ? counterparties.get(customerId).catch(() => null) : null
	]);
	return {
		journal,
		preset: filters.preset,
		range: filters.range,
		type: filters.type,
		customerId,
		customer
	};
}) satisfies PageLoad;
