// The checks of the password-reset form before anything is sent.

export interface ResetPasswordErrors {
	password?: string;
	confirm?: string;
	form?: string | null;
}

/** Too short wins over a mismatch: only one of the two messages shows. */
export function resetPasswordErrors(
	password: string,
	confirm: string,
	minLength: number
): ResetPasswordErrors {
	if (password.length < minLength) return { password: `Şifre en az ${minLength} karakter olmalı.` };
	if (password !== confirm) return { confirm: 'Şifreler aynı değil.' };
	return {};
}
