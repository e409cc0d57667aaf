// Sheet names come from free text (a product's name): spreadsheet programs
// refuse some characters and lengths, and the writer throws on them.

/** Spreadsheet programs refuse longer sheet names. */
export const SHEET_NAME_LIMIT = 31;

/** Used when nothing of the given name is left. */
export const FALLBACK_SHEET_NAME = 'Sayfa';

// Brackets become parentheses, which read the same; the rest a dash ("1/2" → "1-2").
const FORBIDDEN: Record<string, string> = {
	'[': '(',
	']': ')',
	'*': '-',
	'?': '-',
	':': '-',
	'\\': '-',
	'/': '-'
};

/** Excel keeps this name for itself, in any case. */
const RESERVED = 'history';

/** The first characters of `text` that fit in `limit` UTF-16 units, never half a character. */
function cut(text: string, limit: number): string {
	let out = '';
	for (const ch of text) {
		if (out.length + ch.length > limit) break;
		out += ch;
	}
	return out;
}

function clean(name: string): string {
	const replaced = name
		.replace(/[[\]*?:\\/]/g, (ch) => FORBIDDEN[ch])
		// Line breaks and other control characters have no place in a tab.
		.replace(/\p{Cc}+/gu, ' ')
		// A name may not start or end with an apostrophe, and the print-title
		// reference quotes the name without doubling one inside: use ’ instead.
		.replace(/^'+|'+$/g, '')
		.replaceAll("'", '’');
	const trimmed = cut(replaced, SHEET_NAME_LIMIT).trim();
	return trimmed === '' ? FALLBACK_SHEET_NAME : trimmed;
}

/**
 * A name spreadsheet programs accept for a sheet called `name`: forbidden
 * characters replaced, at most 31 characters, and unlike every name in
 * `taken` (compared without case, as spreadsheets do) by a " (2)", " (3)"…
 */
export function sheetTitle(name: string, taken: readonly string[] = []): string {
	const used = new Set([RESERVED, ...taken.map((t) => t.toLowerCase())]);
	const base = clean(name);
	if (!used.has(base.toLowerCase())) return base;
	for (let n = 2; ; n++) {
		const suffix = ` (${n})`;
		const title = cut(base, SHEET_NAME_LIMIT - suffix.length).trimEnd() + suffix;
		if (!used.has(title.toLowerCase())) return title;
	}
}
