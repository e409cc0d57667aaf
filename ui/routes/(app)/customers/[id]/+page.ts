import { error } from '@sveltejs/kit';
import { ApiError, counterparties, pageFailure } from '$lib/api';
import { parsePeriod, periodBounds, seasonsOf } from '$lib/components/customer-detail/period';
import { todayIso } from '$lib/format';
import type { PageLoad } from './$types';

const NOT_FOUND = 'Müşteri bulunamadı. Silinmiş olabilir.';

const missing = (failure: unknown) =>
	failure instanceof ApiError && (failure.status === 404 || failure.status === 400);

export const load = (async ({ params, url, parent, depends }) => {
	await parent();
	depends('app:customer');
	const period = parsePeriod(url.searchParams.get('period'));
	const seasons = seasonsOf(todayIso());
	const [customer, statement] = await Promise.allSettled([
		counterparties.get(params.id),
		counterparties.statement(params.id, periodBounds(period, seasons))
	]);
	if (customer.status === 'fulfilled' && statement.status === 'fulfilled') {
		return { customer: customer.value, statement: statement.value, period, seasons };
	}
	const failures = [customer, statement].flatMap((r) =>
		r.status === 'rejected' ? [r.reason] : []
	);
	// A deleted customer and an id the server cannot read both mean "not here",
	// whichever of the two reads said so.
	if (failures.some(missing)) error(404, NOT_FOUND);
	const { status, message } = pageFailure(failures[0]);
	error(status, message);
}) satisfies PageLoad;
