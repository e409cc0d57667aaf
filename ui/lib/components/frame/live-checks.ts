// What the app frame does when the session context changes under it.
import { AUTH_PATHS } from '$lib/auth/paths';

export type LiveCheckAction =
	{ kind: 'none' } | { kind: 'navigate'; to: string } | { kind: 'reload' };

export interface LiveCheckInput {
	loaded: boolean;
	hasSession: boolean;
	/** The organization id the frame remembered when first shown. */
	rememberedOrganizationId: string | null;
	organizationId: string | null;
	currentPath: string;
}

export function liveCheck(input: LiveCheckInput): LiveCheckAction {
	if (!input.loaded) return { kind: 'none' };
	if (!input.hasSession) {
		return {
			kind: 'navigate',
			to: `${AUTH_PATHS.signIn}?redirect_url=${encodeURIComponent(input.currentPath)}`
		};
	}
	if (!input.organizationId) return { kind: 'navigate', to: AUTH_PATHS.selectOrganization };
	if (input.rememberedOrganizationId && input.organizationId !== input.rememberedOrganizationId) {
		return { kind: 'reload' };
	}
	return { kind: 'none' };
}
