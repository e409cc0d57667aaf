import { describe, expect, it } from 'vitest';
import { profileChanged, profileErrors, profileFieldsOf, profileUpdate } from './profile';

const fields = (firstName: string, lastName: string, username = '') => ({
	firstName,
	lastName,
	username
});

describe('profile form', () => {
	it('takes absent values as empty', () => {
		expect(profileFieldsOf({ firstName: 'Ayşe', lastName: null, username: undefined })).toEqual(
			fields('Ayşe', '')
		);
		expect(profileFieldsOf(null)).toEqual(fields('', ''));
	});

	it.each([
		{ typed: fields('Ayşe', 'Yılmaz', 'ayse'), usernames: true, changed: false },
		{ typed: fields(' Ayşe ', 'Yılmaz ', ' ayse'), usernames: true, changed: false },
		{ typed: fields('Ayşe Nur', 'Yılmaz', 'ayse'), usernames: true, changed: true },
		{ typed: fields('Ayşe', 'Kaya', 'ayse'), usernames: true, changed: true },
		{ typed: fields('Ayşe', 'Yılmaz', 'aysey'), usernames: true, changed: true },
		// Without usernames the field does not count.
		{ typed: fields('Ayşe', 'Yılmaz', 'aysey'), usernames: false, changed: false }
	])('changed $typed (usernames $usernames) → $changed', ({ typed, usernames, changed }) => {
		expect(profileChanged(typed, fields('Ayşe', 'Yılmaz', 'ayse'), usernames)).toBe(changed);
	});

	it.each([
		{ typed: fields('Ayşe', 'Yılmaz', 'ayse'), usernames: true, errors: {} },
		{
			typed: fields('  ', '', 'ays'),
			usernames: true,
			errors: {
				firstName: 'Adınızı girin.',
				lastName: 'Soyadınızı girin.',
				username: 'Kullanıcı adı en az 4 karakter olmalı.'
			}
		},
		{
			typed: fields('Ayşe', 'Yılmaz', ' ays '),
			usernames: true,
			errors: { username: 'Kullanıcı adı en az 4 karakter olmalı.' }
		},
		{ typed: fields('Ayşe', 'Yılmaz', ''), usernames: false, errors: {} }
	])('checks $typed (usernames $usernames)', ({ typed, usernames, errors }) => {
		expect(profileErrors(typed, usernames)).toEqual(errors);
	});

	it('sends trimmed values and the username only when enabled', () => {
		const typed = fields(' Ayşe ', ' Yılmaz', ' ayse ');
		expect(profileUpdate(typed, true)).toEqual({
			firstName: 'Ayşe',
			lastName: 'Yılmaz',
			username: 'ayse'
		});
		expect(profileUpdate(typed, false)).toEqual({ firstName: 'Ayşe', lastName: 'Yılmaz' });
	});
});
