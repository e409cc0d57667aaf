// The service's live records the settings pages change, and how a failed
// one-shot change is reported.
import type { OrganizationResource, UserResource } from '@clerk/shared/types';
import { toast } from 'svelte-sonner';
import { authErrorMessage } from '$lib/auth/messages';
import { isReverificationCancelled } from '$lib/auth/reverification';
import { getAuthService } from '$lib/auth/service';

/** The signed-in user; throws without one (the app frame lets no one in without). */
export function liveUser(): UserResource {
	const user = getAuthService().user;
	if (!user) throw new Error('no signed-in user');
	return user;
}

/** The active organization; throws without one. */
export function liveOrganization(): OrganizationResource {
	const organization = getAuthService().organization;
	if (!organization) throw new Error('no active organization');
	return organization;
}

/** An error toast with the service's text; a declined re-verification shows nothing. */
export function toastFailure(failure: unknown): void {
	if (isReverificationCancelled(failure)) return;
	toast.error(authErrorMessage(failure));
}
