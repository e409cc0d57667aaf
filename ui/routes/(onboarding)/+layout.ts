// The onboarding group's guard: a session, nothing more.
import { redirect } from '@sveltejs/kit';
import { currentGuardContext } from '$lib/auth/guard-context';
import { onboardingGuard } from '$lib/auth/guards';
import type { LayoutLoad } from './$types';

export const load = (async ({ parent }) => {
	const { authFailed } = await parent();
	if (authFailed) return {};
	const target = onboardingGuard(currentGuardContext());
	if (target) redirect(307, target);
	return {};
}) satisfies LayoutLoad;
