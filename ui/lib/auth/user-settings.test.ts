import { describe, expect, it } from 'vitest';
import { userSettingsOf } from './user-settings';

describe('userSettingsOf', () => {
	it.each([
		['min length 0', { passwordSettings: { min_length: 0 } }, 8],
		['min length unset', { passwordSettings: {} }, 8],
		['no settings at all', undefined, 8],
		['min length 12', { passwordSettings: { min_length: 12 } }, 12]
	])('%s gives a minimum of %i', (_, source, min) => {
		expect(userSettingsOf(source).passwordMinLength).toBe(min);
	});

	it('reads Google and usernames, false when unknown', () => {
		expect(
			userSettingsOf({
				social: { oauth_google: { enabled: true } },
				attributes: { username: { enabled: true } }
			})
		).toEqual({ passwordMinLength: 8, googleEnabled: true, usernameEnabled: true });
		expect(userSettingsOf({ social: {}, attributes: {} })).toEqual({
			passwordMinLength: 8,
			googleEnabled: false,
			usernameEnabled: false
		});
	});
});
