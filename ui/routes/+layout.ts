// Root load, once per page and in this order: the backend client with the
// session's token getter, the relay for the authentication service, then the
// service client itself. Nothing is shown before it has finished.
import { browser } from '$app/environment';
import { configureApi } from '$lib/api';
import { createClientTokenStore } from '$lib/auth/client-token-store';
import { installFetchInterceptor } from '$lib/auth/fetch-interceptor';
import { getSessionToken, loadAuthService } from '$lib/auth/service';
import { startFailure } from '$lib/auth/start-failure';
import type { LayoutLoad } from './$types';

// Client-rendered only: the shell serves index.html for every path.
export const ssr = false;
export const prerender = false;
export const trailingSlash = 'never';

async function start(): Promise<void> {
	const key = import.meta.env.LEDGORA_CLERK_PUBLISHABLE_KEY;
	configureApi({ baseUrl: import.meta.env.LEDGORA_API_BASE_URL, getToken: getSessionToken });
	installFetchInterceptor(key);
	await loadAuthService(key, createClientTokenStore());
}

// Started as soon as the module is evaluated, before any load of the first
// page runs, so that no request goes out unconfigured. Not at build time.
const startup = browser ? start() : Promise.resolve();
startup.catch(() => {});

export const load = (async () => {
	try {
		await startup;
		return { authFailed: false, startFailure: null };
	} catch (error) {
		// The cause stands instead of every page; "Tekrar dene" reloads the document.
		console.error('authentication service not loaded:', error);
		return { authFailed: true, startFailure: startFailure(error) };
	}
}) satisfies LayoutLoad;
