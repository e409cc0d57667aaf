// The redirects of the three route groups, as plain decisions over the
// session context; the loads turn a non-null answer into a 307.
import { AUTH_PATHS, safeRedirectPath, taskPath } from './paths';

export interface GuardContext {
	hasSession: boolean;
	/** The session's current task key, or null. */
	pendingTask: string | null;
	/** The active organization's id, or null. */
	organizationId: string | null;
}

/** The sign-in page with the requested path and query to come back to. */
export function signInWithRedirect(pathAndQuery: string): string {
	return `${AUTH_PATHS.signIn}?redirect_url=${encodeURIComponent(pathAndQuery)}`;
}

/** App group: a session, no pending task and an active organization. */
export function appGuard(ctx: GuardContext, url: URL): string | null {
	if (!ctx.hasSession) return signInWithRedirect(url.pathname + url.search);
	const task = taskPath(ctx.pendingTask);
	if (task) return task;
	if (!ctx.organizationId) return AUTH_PATHS.selectOrganization;
	return null;
}

/** Sign-in group: someone already signed in goes to their task, or on to `redirect_url`. */
export function signInGuard(ctx: GuardContext, url: URL): string | null {
	if (!ctx.hasSession) return null;
	return taskPath(ctx.pendingTask) ?? safeRedirectPath(url.searchParams.get('redirect_url'));
}

/** Onboarding group: needs a session and nothing more. */
export function onboardingGuard(ctx: GuardContext): string | null {
	return ctx.hasSession ? null : AUTH_PATHS.signIn;
}
