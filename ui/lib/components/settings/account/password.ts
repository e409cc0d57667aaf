// The password form's checks.

export interface PasswordFields {
	current: string;
	password: string;
	confirm: string;
}

export interface PasswordErrors {
	currentPassword?: string;
	password?: string;
	confirm?: string;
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
	const errors: PasswordErrors = {};
	if (hasPassword && fields.current === '') errors.currentPassword = 'Mevcut şifrenizi girin.';
	if (fields.password.length < minLength)
		errors.password = `Şifre en az ${minLength} karakter olmalı.`;
	else if (fields.confirm !== fields.password) errors.confirm = 'Şifreler aynı değil.';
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
