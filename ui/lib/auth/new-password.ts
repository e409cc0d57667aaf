// The checks of a new password and its repetition before anything is sent.

export interface NewPasswordErrors {
	password?: string;
	confirm?: string;
}

/** Too short wins over a mismatch: only one of the two messages shows. */
export function newPasswordErrors(
	password: string,
	confirm: string,
	minLength: number
): NewPasswordErrors {
	if (password.length < minLength) return { password: `Şifre en az ${minLength} karakter olmalı.` };
	if (password !== confirm) return { confirm: 'Şifreler aynı değil.' };
	return {};
}
