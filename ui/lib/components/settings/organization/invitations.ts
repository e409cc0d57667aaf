// The invite dialog's address list: how it is split, checked and announced.
import { isEmailAddress } from '../email-address';

/** Pieces between runs of blanks, commas and semicolons; empty ones dropped. */
export function splitAddresses(text: string): string[] {
	return text
		.split(/[\s,;]+/)
		.map((piece) => piece.trim())
		.filter((piece) => piece !== '');
}

export type InviteCheck = { addresses: string[]; error: null } | { addresses: null; error: string };

/** The addresses to invite, or the one text that refuses the input. `remaining` null: no limit. */
export function checkInvite(text: string, remaining: number | null): InviteCheck {
	const addresses = splitAddresses(text);
	if (addresses.length === 0) return { addresses: null, error: 'En az bir e-posta adresi yazın.' };
	const bad = addresses.find((a) => !isEmailAddress(a));
	if (bad !== undefined)
		return { addresses: null, error: `“${bad}” geçerli bir e-posta adresi değil.` };
	if (remaining !== null && addresses.length > remaining)
		return { addresses: null, error: `İşletmede ${remaining} kişilik yer kaldı.` };
	return { addresses, error: null };
}

export const INVITED_DETAIL = 'Davet e-postasındaki bağlantıyla hesaplarını oluşturabilirler.';

export function invitedText(addresses: readonly string[]): string {
	return addresses.length === 1
		? `${addresses[0]} davet edildi.`
		: `${addresses.length} kişi davet edildi.`;
}
