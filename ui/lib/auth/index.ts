// The session context and its operations, for screens outside ui/lib/auth.
export { AuthState, authState, membershipIn } from './auth-state.svelte';
export { AUTH_PATHS, safeRedirectPath, type SessionTaskKey } from './paths';
export { ROLE_TEXTS, roleDescription, roleLabel } from './roles';
export {
	activateSession,
	authUserSettings,
	getAuthService,
	getSessionToken,
	loadAuthService,
	refreshAuthState,
	resumeSession,
	signOut,
	switchOrganization
} from './service';
export type { AuthUserSettings } from './user-settings';
export {
	ReverificationCancelled,
	isReverificationCancelled,
	withReverification
} from './reverification';
export {
	AUTH_FALLBACK_MESSAGE,
	authErrorMessage,
	hasAuthErrorCode,
	isReverificationRequired,
	translateAuthError
} from './messages';
export { default as ReverificationDialog } from './reverification-dialog.svelte';
export { default as CodeInput } from './code-input.svelte';
export { default as PasswordInput } from './password-input.svelte';
