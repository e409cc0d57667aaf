import { describe, expect, it } from 'vitest';
import { newPasswordErrors } from './new-password';

describe('newPasswordErrors', () => {
	it.each([
		[
			'7 characters, entries differ',
			'abcdefg',
			'other',
			8,
			{ password: 'Şifre en az 8 karakter olmalı.' }
		],
		['long enough, entries differ', 'abcdefgh', 'abcdefgx', 8, { confirm: 'Şifreler aynı değil.' }],
		['long enough and equal', 'abcdefgh', 'abcdefgh', 8, {}],
		[
			'an instance minimum of 12',
			'abcdefghijk',
			'abcdefghijk',
			12,
			{ password: 'Şifre en az 12 karakter olmalı.' }
		]
	])('%s', (_, password, confirm, min, expected) => {
		expect(newPasswordErrors(password, confirm, min)).toEqual(expected);
	});
});
