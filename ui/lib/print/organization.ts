import { authState } from '$lib/auth/auth-state.svelte';

/** The active organization as printouts show it: "İşletme" when there is none. */
export function printedOrganization(): { name: string; imageUrl: string | null } {
	const organization = authState.organization;
	return {
		name: organization?.name || 'İşletme',
		imageUrl: organization?.hasImage ? organization.imageUrl : null
	};
}
