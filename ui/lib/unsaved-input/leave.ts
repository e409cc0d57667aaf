// Which navigations leave the page the user typed on.

import type { BeforeNavigate } from '@sveltejs/kit';

/**
 * Another page of the app. A new query (filters, a tab, a period) keeps the
 * page and its forms; an unload (a reload, leaving the app) cannot show the
 * app's own question and is not held.
 */
export function leavesPage(
	navigation: Pick<BeforeNavigate, 'from' | 'to' | 'willUnload'>
): boolean {
	const { from, to, willUnload } = navigation;
	if (willUnload || !from || !to) return false;
	return to.url.origin === from.url.origin && to.url.pathname !== from.url.pathname;
}
