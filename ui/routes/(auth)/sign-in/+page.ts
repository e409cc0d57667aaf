// The sign-in group's guard: someone already signed in is sent on.
import { redirect } from '@sveltejs/kit';
import { currentGuardContext } from '$lib/auth/guard-context';
import { signInGuard } from '$lib/auth/guards';
import { safeRedirectPath } from '$lib/auth/paths';
import type { PageLoad } from './$types';

export const load = (async ({ parent, url }) => {
	const { authFailed } = await parent();
	if (authFailed) return { redirectTo: '/' };
	const target = signInGuard(currentGuardContext(), url);
	if (target) redirect(307, target);
	return { redirectTo: safeRedirectPath(url.searchParams.get('redirect_url')) };
}) satisfies PageLoad;
