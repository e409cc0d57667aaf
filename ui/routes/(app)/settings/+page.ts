import { redirect } from '@sveltejs/kit';
import type { PageLoad } from './$types';

// No page of its own: the account settings stand for it.
export const load = (() => {
	redirect(307, '/settings/account');
}) satisfies PageLoad;
