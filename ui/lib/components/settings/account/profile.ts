// The profile form's checks and what it sends.

export interface ProfileFields {
	firstName: string;
	lastName: string;
	username: string;
}

export type ProfileErrors = Partial<Record<keyof ProfileFields, string>>;

export const USERNAME_MIN_LENGTH = 4;

/** The user's current values; absent ones are empty. */
export function profileFieldsOf(
	user: { firstName?: string | null; lastName?: string | null; username?: string | null } | null
): ProfileFields {
	return {
		firstName: user?.firstName ?? '',
		lastName: user?.lastName ?? '',
		username: user?.username ?? ''
	};
}

/** Whether a trimmed field differs from the user's value; the username counts only when enabled. */
export function profileChanged(
	fields: ProfileFields,
	current: ProfileFields,
	usernameEnabled: boolean
): boolean {
	return (
		fields.firstName.trim() !== current.firstName ||
		fields.lastName.trim() !== current.lastName ||
		(usernameEnabled && fields.username.trim() !== current.username)
	);
}

/** Every failed check at once; empty when the form may be sent. */
export function profileErrors(fields: ProfileFields, usernameEnabled: boolean): ProfileErrors {
	const errors: ProfileErrors = {};
	if (fields.firstName.trim() === '') errors.firstName = 'Adınızı girin.';
	if (fields.lastName.trim() === '') errors.lastName = 'Soyadınızı girin.';
	if (usernameEnabled && fields.username.trim().length < USERNAME_MIN_LENGTH)
		errors.username = 'Kullanıcı adı en az 4 karakter olmalı.';
	return errors;
}

/** The update for the service: trimmed values, the username only when enabled. */
export function profileUpdate(
	fields: ProfileFields,
	usernameEnabled: boolean
): { firstName: string; lastName: string; username?: string } {
	const update: { firstName: string; lastName: string; username?: string } = {
		firstName: fields.firstName.trim(),
		lastName: fields.lastName.trim()
	};
	if (usernameEnabled) update.username = fields.username.trim();
	return update;
}
