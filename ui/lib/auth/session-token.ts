// The session's bearer token as the backend client asks for it: an
// unreachable authentication service is the client's own NETWORK failure,
// so the page says the server cannot be reached instead of the library's
// English text.
import { networkError } from '$lib/api';
import { isAuthNetworkFailure } from './messages';

export interface TokenSource {
	getToken(): Promise<string | null>;
}

/** The session's default token, or null without a session or token. */
export async function sessionToken(
	session: TokenSource | null | undefined
): Promise<string | null> {
	if (!session) return null;
	try {
		return (await session.getToken()) ?? null;
	} catch (error) {
		if (isAuthNetworkFailure(error)) throw networkError();
		throw error;
	}
}
