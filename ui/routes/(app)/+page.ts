import { homeReads } from '$lib/components/home';
import { todayIso } from '$lib/format';
import type { PageLoad } from './$types';

// The five reads start together and are not awaited: every block of the page
// shows its own placeholder and its own failure. Recording an entry reloads
// all page data; a new market price reloads the products, and with them this.
export const load = (async ({ parent, depends }) => {
	await parent();
	depends('app:ledger');
	const today = todayIso();
	return { today, ...homeReads(today) };
}) satisfies PageLoad;
