// The frame load: after the root load, the app-group guard, then the
// organization's products. A product failure never stops the page.
import { redirect } from '@sveltejs/kit';
import { apiErrorMessage, products } from '$lib/api';
import { currentGuardContext } from '$lib/auth/guard-context';
import { appGuard } from '$lib/auth/guards';
import type { FrameData } from '$lib/components/frame/frame-data';
import type { LayoutLoad } from './$types';

export const load = (async ({ parent, url, depends, untrack }) => {
	depends('app:products');
	const { authFailed } = await parent();
	if (authFailed) return { products: [], productsError: null } satisfies FrameData;
	// Read without tracking: moving between app pages must not run this again.
	const target = untrack(() => appGuard(currentGuardContext(), new URL(url.href)));
	if (target) redirect(307, target);
	try {
		return { products: await products.list(), productsError: null } satisfies FrameData;
	} catch (failure) {
		return { products: [], productsError: apiErrorMessage(failure) } satisfies FrameData;
	}
}) satisfies LayoutLoad;
