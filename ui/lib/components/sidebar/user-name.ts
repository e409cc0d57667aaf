import { joinName } from '$lib/format';

/** First and last name; else the username; else empty. */
export function displayNameOf(
	user:
		| { firstName?: string | null; lastName?: string | null; username?: string | null }
		| null
		| undefined
): string {
	return joinName(user?.firstName, user?.lastName) || (user?.username ?? '');
}
