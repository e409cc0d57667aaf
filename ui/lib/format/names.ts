import { LOCALE } from './locale';

/** Lower case by Turkish rules: "I" → "ı", "İ" → "i". */
export function toTurkishLower(text: string): string {
	return text.toLocaleLowerCase(LOCALE);
}

/**
 * First character of each non-blank part, upper-cased by Turkish rules
 * ("i" → "İ"), at most two characters: ("ali", "İnce") → "Aİ".
 */
export function initials(...parts: (string | null | undefined)[]): string {
	const letters = parts
		.map((p) => (p ?? '').trim())
		.filter((p) => p !== '')
		.map((p) => Array.from(p)[0].toLocaleUpperCase(LOCALE))
		.join('');
	return Array.from(letters).slice(0, 2).join('');
}

/** `initials` of the first two words of a full name. */
export function initialsOf(fullName: string | null | undefined): string {
	const words = (fullName ?? '').split(/\s+/).filter((w) => w !== '');
	return initials(...words.slice(0, 2));
}

/** First and last name joined by one blank, leaving out the empty ones. */
export function joinName(
	first: string | null | undefined,
	last: string | null | undefined
): string {
	return [first, last]
		.map((p) => (p ?? '').trim())
		.filter((p) => p !== '')
		.join(' ');
}
