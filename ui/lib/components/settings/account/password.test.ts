import { describe, expect, it } from 'vitest';
import { passwordErrors, passwordTexts } from './password';

describe('passwordErrors', () => {
	it.each([
		{ current: 'eski', password: 'Yeni.Sifre', confirm: 'Yeni.Sifre', has: true, errors: {} },
		{
			current: '',
			password: 'Yeni.Sifre',
			confirm: 'Yeni.Sifre',
			has: true,
			errors: { currentPassword: 'Mevcut şifrenizi girin.' }
		},
		// Without a password nothing current is asked.
		{ current: '', password: 'Yeni.Sifre', confirm: 'Yeni.Sifre', has: false, errors: {} },
		// Too short hides the repetition check.
		{
			current: 'eski',
			password: '1234567',
			confirm: 'farklı',
			has: true,
			errors: { password: 'Şifre en az 8 karakter olmalı.' }
		},
		{
			current: 'eski',
			password: '12345678',
			confirm: '12345679',
			has: true,
			errors: { confirm: 'Şifreler aynı değil.' }
		},
		{
			current: '',
			password: '',
			confirm: '',
			has: true,
			errors: {
				currentPassword: 'Mevcut şifrenizi girin.',
				password: 'Şifre en az 8 karakter olmalı.'
			}
		}
	])('$password / $confirm (has $has)', ({ current, password, confirm, has, errors }) => {
		expect(passwordErrors({ current, password, confirm }, has, 8)).toEqual(errors);
	});

	it('names the instance minimum', () => {
		expect(passwordErrors({ current: 'x', password: 'abcdefghi', confirm: '' }, true, 12)).toEqual({
			password: 'Şifre en az 12 karakter olmalı.'
		});
	});
});

describe('passwordTexts', () => {
	it('changes a password or creates one', () => {
		expect(passwordTexts(true)).toMatchObject({
			title: 'Şifre',
			submit: 'Şifreyi değiştir',
			done: 'Şifreniz değiştirildi.'
		});
		expect(passwordTexts(false)).toMatchObject({
			title: 'Şifre oluşturun',
			submit: 'Şifre oluştur',
			done: 'Şifreniz oluşturuldu.'
		});
	});
});
