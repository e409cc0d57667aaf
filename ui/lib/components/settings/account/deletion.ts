// The account deletion is confirmed by typing SİL; case does not matter, by
// Turkish rules, so "sil" confirms and SIL with a dotless I does not.
import { LOCALE } from '$lib/format';

export const DELETION_WORD = 'SİL';

export function deletionConfirmed(typed: string): boolean {
	return typed.trim().toLocaleUpperCase(LOCALE) === DELETION_WORD;
}
