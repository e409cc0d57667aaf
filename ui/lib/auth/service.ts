// The authentication service's client, loaded once per page in native-client
// mode, and the session operations the screens use.
import { goto } from '$app/navigation';
import type { Clerk } from '@clerk/clerk-js/no-rhc';
import { authState } from './auth-state.svelte';
import type { ClientTokenStore } from './client-token-store';
import { installClientTokenHooks } from './client-token-hooks';
import { AUTH_PATHS, pathAfterActivation, safeRedirectPath } from './paths';
import { sessionToken } from './session-token';
import { userSettingsOf, type AuthUserSettings } from './user-settings';

let loading: Promise<Clerk> | null = null;
let loaded: Clerk | null = null;

/**
 * Loads the client once; concurrent and later calls share that load. A
 * failed load is not kept, so a later call (the error page's reload) tries
 * again.
 */
export function loadAuthService(publishableKey: string, store: ClientTokenStore): Promise<Clerk> {
	loading ??= load(publishableKey, store).catch((error: unknown) => {
		loading = null;
		throw error;
	});
	return loading;
}

async function load(publishableKey: string, store: ClientTokenStore): Promise<Clerk> {
	// The token is read before the library starts, so before its first request:
	// a failing request hook is swallowed while the library takes the browser
	// for offline (as under automation), and a start without the stored token
	// must never look like a signed-out one. The library is large and fetched
	// with the first load only, meanwhile.
	const [, { Clerk }] = await Promise.all([store.load(), import('@clerk/clerk-js/no-rhc')]);
	const clerk = new Clerk(publishableKey);
	installClientTokenHooks(clerk, store);
	await clerk.load({
		standardBrowser: false,
		telemetry: false,
		signInUrl: AUTH_PATHS.signIn,
		signUpUrl: AUTH_PATHS.signUp,
		afterSignOutUrl: AUTH_PATHS.signIn,
		taskUrls: {
			'choose-organization': AUTH_PATHS.selectOrganization,
			'reset-password': AUTH_PATHS.resetPassword
		},
		routerPush: (to: string) => goto(to),
		routerReplace: (to: string) => goto(to, { replaceState: true })
	});
	clerk.addListener((report) => authState.apply(report));
	authState.apply(clerk);
	authState.loaded = true;
	loaded = clerk;
	return clerk;
}

/** The loaded client. Throws before the load has finished (a programming error). */
export function getAuthService(): Clerk {
	if (!loaded) throw new Error('Clerk is not loaded yet');
	return loaded;
}

/**
 * The active session's bearer token for the backend API, or null without a
 * session. The client caches the token and renews it before it expires. An
 * unreachable service fails with the backend client's NETWORK error.
 */
export async function getSessionToken(): Promise<string | null> {
	// A request made while the client is still loading waits for its session.
	if (!loaded && loading) await loading.catch(() => {});
	return sessionToken(loaded?.session);
}

/**
 * Makes the session active (with the organization, when given) and goes to
 * its task's page, else to the redirect.
 */
export async function activateSession(
	sessionId: string,
	redirect = '/',
	organizationId?: string | null
): Promise<void> {
	const clerk = getAuthService();
	await clerk.setActive(
		organizationId ? { session: sessionId, organization: organizationId } : { session: sessionId }
	);
	const session = clerk.client?.sessions.find((s) => s.id === sessionId) ?? clerk.session;
	await goto(pathAfterActivation(session?.currentTask?.key, redirect), { invalidateAll: true });
}

/** Activates the client's first signed-in session (else the current one); false when none. */
export async function resumeSession(redirect = '/'): Promise<boolean> {
	const clerk = getAuthService();
	const session = clerk.client?.signedInSessions[0] ?? clerk.session;
	if (!session) return false;
	await activateSession(session.id, redirect);
	return true;
}

/** Makes the organization active in the current session, then lands on the redirect with all data reloaded. */
export async function switchOrganization(organizationId: string, redirect = '/'): Promise<void> {
	await getAuthService().setActive({ organization: organizationId });
	await goto(safeRedirectPath(redirect), { invalidateAll: true });
}

/** Ends the session at the service and lands on the sign-in page. */
export async function signOut(): Promise<void> {
	await getAuthService().signOut({ redirectUrl: AUTH_PATHS.signIn });
	await goto(AUTH_PATHS.signIn, { invalidateAll: true });
}

/** Makes screens read the user's and organization's data again after a change through the service. */
export function refreshAuthState(): void {
	authState.revision++;
}

export function authUserSettings(): AuthUserSettings {
	return userSettingsOf(loaded?.__internal_environment?.userSettings);
}
