// The password form's checks.

import { newPasswordErrors, type NewPasswordErrors } from '$lib/auth/new-password';

export interface PasswordFields {
	current: string;
	password: string;
	confirm: string;
}

export interface PasswordErrors extends NewPasswordErrors {
	currentPassword?: string;
}

/**
 * The current password is asked for only when the user has one. A new
 * password that is too short hides the repetition check.
 */
export function passwordErrors(
	fields: PasswordFields,
	hasPassword: boolean,
	minLength: number
): PasswordErrors {
	const errors: PasswordErrors = newPasswordErrors(fields.password, fields.confirm, minLength);
	if (hasPassword && fields.current === '') errors.currentPassword = 'Mevcut şifrenizi girin.';
	return errors;
}

/** Title, description, button and success text of the section, by whether a password exists. */
export function passwordTexts(hasPassword: boolean) {
	return hasPassword
		? {
				title: 'Şifre',
				description: 'Şifrenizi düzenli aralıklarla değiştirin.',
				submit: 'Şifreyi değiştir',
				done: 'Şifreniz değiştirildi.'
			}
		: {
				title: 'Şifre oluşturun',
				description:
					'Şu an yalnızca Google ile giriş yapıyorsunuz. Şifre oluşturursanız e-postanızla da girebilirsiniz.',
				submit: 'Şifre oluştur',
				done: 'Şifreniz oluşturuldu.'
			};
}
