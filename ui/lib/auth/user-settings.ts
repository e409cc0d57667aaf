// The three instance settings the screens ask about.

export interface AuthUserSettings {
	passwordMinLength: number;
	googleEnabled: boolean;
	usernameEnabled: boolean;
}

/** The parts of the service's user settings read here; anything may be missing. */
export interface UserSettingsSource {
	passwordSettings?: { min_length?: number | null } | null;
	social?: Partial<Record<string, { enabled?: boolean } | undefined>> | null;
	attributes?: Partial<Record<string, { enabled?: boolean } | undefined>> | null;
}

export const DEFAULT_PASSWORD_MIN_LENGTH = 8;

export function userSettingsOf(source: UserSettingsSource | null | undefined): AuthUserSettings {
	const min = source?.passwordSettings?.min_length;
	return {
		passwordMinLength: typeof min === 'number' && min > 0 ? min : DEFAULT_PASSWORD_MIN_LENGTH,
		googleEnabled: source?.social?.oauth_google?.enabled === true,
		usernameEnabled: source?.attributes?.username?.enabled === true
	};
}
