// The browser sign-in flow wired to the shell, the web view and the service.
import { desktopAuth } from '$lib/api';
import { invoke, listen, openUrl } from '$lib/native';
import { activateSession, getAuthService, resumeSession } from './service';
import type { SignInFlowDeps } from './sign-in-flow';

export function desktopSignInDeps(): SignInFlowDeps {
	return {
		webAppUrl: import.meta.env.LEDGORA_WEB_APP_URL,
		randomBytes: (n) => crypto.getRandomValues(new Uint8Array(n)),
		sha256: (data) => crypto.subtle.digest('SHA-256', data as BufferSource),
		listenForCallback: () => invoke<number>('auth_callback_listen'),
		onCallback: async (handler) => {
			const stop = await listen<string>('auth-callback', (event) =>
				handler(String(event.payload ?? ''))
			);
			return () => void stop();
		},
		openUrl,
		exchange: (body) => desktopAuth.exchange(body),
		signInWithTicket: async (ticket) => {
			const signIn = await getAuthService().client!.signIn.create({ strategy: 'ticket', ticket });
			return { status: signIn.status, createdSessionId: signIn.createdSessionId };
		},
		activateSession,
		resumeSession
	};
}
