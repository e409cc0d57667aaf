// A plain copy of what the account page shows of the user. The service's
// user record changes in place, so the page takes a fresh copy on every
// session report and refresh instead of watching the record.
import { profileFieldsOf, type ProfileFields } from './profile';

export interface EmailView {
	id: string;
	address: string;
	verified: boolean;
	primary: boolean;
}

export interface AccountView extends ProfileFields {
	imageUrl: string;
	hasImage: boolean;
	emails: EmailView[];
	hasPassword: boolean;
	/** The linked Google account, if any. */
	google: { id: string; emailAddress: string } | null;
	canDelete: boolean;
}

/** The parts of the service's user record read here. */
export interface AccountSource {
	firstName: string | null;
	lastName: string | null;
	username: string | null;
	imageUrl: string;
	hasImage: boolean;
	primaryEmailAddressId: string | null;
	emailAddresses: readonly {
		id: string;
		emailAddress: string;
		verification?: { status?: string | null } | null;
	}[];
	passwordEnabled: boolean;
	externalAccounts: readonly { id: string; provider: string; emailAddress: string }[];
	deleteSelfEnabled: boolean;
}

export function accountView(user: AccountSource | null | undefined): AccountView | null {
	if (!user) return null;
	const google = user.externalAccounts.find((a) => a.provider === 'google');
	return {
		...profileFieldsOf(user),
		imageUrl: user.imageUrl,
		hasImage: user.hasImage,
		emails: user.emailAddresses.map((e) => ({
			id: e.id,
			address: e.emailAddress,
			verified: e.verification?.status === 'verified',
			primary: e.id === user.primaryEmailAddressId
		})),
		hasPassword: user.passwordEnabled,
		google: google ? { id: google.id, emailAddress: google.emailAddress } : null,
		canDelete: user.deleteSelfEnabled
	};
}
