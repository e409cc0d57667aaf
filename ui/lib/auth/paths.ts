// Where the session flows live, and the one rule for redirect targets that
// come from a URL.

export const AUTH_PATHS = {
	signIn: '/sign-in',
	// Handed to the service client as its sign-up address; the program has no page there.
	signUp: '/sign-up',
	selectOrganization: '/select-organization',
	resetPassword: '/reset-password',
	home: '/'
} as const;

/** Session tasks the service may demand before the user may work. */
export type SessionTaskKey = 'choose-organization' | 'reset-password';

/** The page that serves a task; null for no task or one the program does not know. */
export function taskPath(task: string | null | undefined): string | null {
	if (task === 'choose-organization') return AUTH_PATHS.selectOrganization;
	if (task === 'reset-password') return AUTH_PATHS.resetPassword;
	return null;
}

/**
 * The path itself when it is one of ours (one leading "/", not "//");
 * anything else, a full web address included, gives "/".
 */
export function safeRedirectPath(path: string | null | undefined): string {
	if (typeof path !== 'string' || !path.startsWith('/') || path.startsWith('//')) return '/';
	return path;
}

/** Where a freshly activated session goes: its task's page, else the (safe) redirect. */
export function pathAfterActivation(task: string | null | undefined, redirect: string): string {
	return taskPath(task) ?? safeRedirectPath(redirect);
}
