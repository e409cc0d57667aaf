import { authState } from './auth-state.svelte';
import type { GuardContext } from './guards';

/** The session context as the guards see it, read now. */
export function currentGuardContext(): GuardContext {
	return {
		hasSession: authState.session !== null,
		pendingTask: authState.pendingTask,
		organizationId: authState.organization?.id ?? null
	};
}
