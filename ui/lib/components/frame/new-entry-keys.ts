// Alt+1 … Alt+5 open "Yeni işlem" for each kind, in the menu's order. Alt with
// a digit is free: the menu bar's mnemonics are letters, and neither GTK nor
// WebKit binds it.
import { RECORDABLE_KINDS, type RecordableKind } from '$lib/ledger';

/** The kind the key opens, or null when the key is no such shortcut. */
export function newEntryKind(
	event: Pick<KeyboardEvent, 'code' | 'altKey' | 'ctrlKey' | 'metaKey' | 'shiftKey'>
): RecordableKind | null {
	if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return null;
	// The key's place, not its character, so every keyboard layout works.
	const digit = /^Digit([1-9])$/.exec(event.code);
	return digit ? (RECORDABLE_KINDS[Number(digit[1]) - 1] ?? null) : null;
}

/** The hint shown beside the kind in the menu. */
export function newEntryKeyLabel(kind: RecordableKind, apple = false): string {
	return `${apple ? '⌥' : 'Alt+'}${RECORDABLE_KINDS.indexOf(kind) + 1}`;
}
