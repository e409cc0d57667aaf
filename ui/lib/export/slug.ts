import { LOCALE } from '$lib/format';

/**
 * A file-name part from free text: Turkish lower case, "ı" as "i", accents
 * dropped, every other run of characters a single "-".
 * "Doğu Karadeniz Tarım" → "dogu-karadeniz-tarim".
 */
export function slugify(text: string): string {
	return text
		.toLocaleLowerCase(LOCALE)
		.replaceAll('ı', 'i')
		.normalize('NFD')
		.replace(/\p{M}+/gu, '')
		.replace(/[^a-z0-9]+/g, '-')
		.replace(/^-+|-+$/g, '');
}
