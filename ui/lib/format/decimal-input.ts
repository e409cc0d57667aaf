// Reading numbers that people type: Turkish ("1.250,5") or international
// ("1,250.5") notation, and regrouping an amount while it is being typed.

const PLAIN_DECIMAL = /^-?\d+(\.\d+)?$/;
const DOT_GROUPED = /^\d{1,3}(\.\d{3})+$/;
const DOT_GROUPED_OR_SHORT = /^\d{1,3}(\.\d{3})*$/;
const WHOLE_GROUPED: Record<string, RegExp> = {
	'.': /^-?\d{1,3}(\.\d{3})*$/,
	',': /^-?\d{1,3}(,\d{3})*$/
};

/**
 * The number a user typed, or null. A single dot followed by exactly three
 * digits is a thousands group ("1.250" is 1250) unless the integer part is 0.
 */
export function parseDecimal(text: string | null | undefined): number | null {
	return parseDecimalParts(text)?.value ?? null;
}

/**
 * The number a user typed and how many decimals it was written with
 * ("0.500" is 0.5 written with 3), or null when it is not a number.
 */
export function parseDecimalParts(
	text: string | null | undefined
): { value: number; decimals: number } | null {
	if (text === null || text === undefined) return null;
	let s = text
		.trim()
		.replace(/[\s\u00a0₺]/g, '')
		.replace(/kg$/i, '');
	if (s === '') return null;

	const hasComma = s.includes(',');
	const hasDot = s.includes('.');
	if (hasComma && hasDot) {
		const decimal = s.lastIndexOf(',') > s.lastIndexOf('.') ? ',' : '.';
		const grouping = decimal === ',' ? '.' : ',';
		const at = s.lastIndexOf(decimal);
		const whole = s.slice(0, at);
		// Group marks stand between groups of three digits: "1,2.3" is no number.
		if (!WHOLE_GROUPED[grouping].test(whole)) return null;
		s = `${whole.split(grouping).join('')}.${s.slice(at + 1)}`;
	} else if (hasComma) {
		s = s.replace(',', '.');
	} else if (hasDot) {
		const pieces = s.split('.');
		const grouping =
			pieces.length > 2 ||
			(pieces.length === 2 && pieces[1].length === 3 && !['', '0', '-0'].includes(pieces[0]));
		if (grouping) {
			if (!pieces.slice(1).every((p) => /^\d{3}$/.test(p))) return null;
			s = pieces.join('');
		}
	}
	if (!PLAIN_DECIMAL.test(s)) return null;
	return { value: Number(s), decimals: (s.split('.')[1] ?? '').length };
}

/**
 * `text` regrouped the Turkish way ("1234,5" → "1.234,5"), or null when it
 * must stay as typed: not an amount, or possibly a decimal still being typed
 * ("12.5", "0.500"). "1.2345" becomes "12.345": typing digits moves the group
 * mark this function wrote itself.
 */
export function groupDecimalInput(text: string): string | null {
	const s = text.replace(/\s/g, '');
	if (s === '' || /[^\d.,]/.test(s)) return null;
	const commas = s.split(',').length - 1;
	if (commas > 1) return null;

	let integer: string;
	let fraction: string | null = null;
	if (commas === 1) {
		const at = s.indexOf(',');
		integer = s.slice(0, at).replace(/\./g, '');
		fraction = s.slice(at + 1);
		// A dot after the comma ("1,2.3") leaves nothing to regroup.
		if (!/^\d*$/.test(fraction)) return null;
	} else if (/^0?\./.test(s)) {
		// A dot after a zero whole part is a decimal point, as parseDecimal reads it:
		// "0.500" is half, never 500.
		return null;
	} else if (!s.includes('.') || DOT_GROUPED.test(s)) {
		integer = s.replace(/\./g, '');
	} else if (/^\d+\.\d{0,2}$/.test(s)) {
		return null;
	} else {
		const at = s.lastIndexOf('.');
		const head = s.slice(0, at);
		const tail = s.slice(at + 1);
		if (/^\d{0,2}$/.test(tail) && DOT_GROUPED_OR_SHORT.test(head)) {
			integer = head.replace(/\./g, '');
			fraction = tail;
		} else {
			integer = s.replace(/\./g, '');
		}
	}

	// Nothing but dots: there is no amount to write.
	if (integer === '' && fraction === null) return null;
	const digits = integer.replace(/^0+(?=\d)/, '') || '0';
	const grouped = digits.replace(/\B(?=(\d{3})+$)/g, '.');
	return fraction === null ? grouped : `${grouped},${fraction}`;
}

/**
 * Rounded to two decimals, halves up; the 2^-52 nudge makes values such as
 * 1.005, stored just below the half, round the way they were written.
 */
export function roundToCents(value: number): number {
	return Math.round((value + 2 ** -52) * 100) / 100 || 0;
}

/** Digits after the decimal point in the value's plain (not exponent) form. */
export function decimalPlaces(value: number): number {
	if (!Number.isFinite(value)) return 0;
	const [mantissa, exponent] = String(value).split('e');
	const fractionDigits = (mantissa.split('.')[1] ?? '').length;
	return Math.max(0, fractionDigits - Number(exponent ?? 0));
}
