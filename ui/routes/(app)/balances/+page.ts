import { error } from '@sveltejs/kit';
import { analytics, pageFailure } from '$lib/api';
import type { PageLoad } from './$types';

// The view and filters live in the page; only the sheet is loaded, so
// switching lists never reads it again.
export const load = (async ({ parent, depends }) => {
	await parent();
	depends('app:ledger');
	try {
		return { sheet: await analytics.balanceSheet() };
	} catch (failure) {
		const { status, message } = pageFailure(failure);
		error(status, message);
	}
}) satisfies PageLoad;
