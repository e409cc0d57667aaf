/** The UI speaks Turkish only; every formatter passes these explicitly so the machine's own locale and zone never leak in. */
export const LOCALE = 'tr-TR';
export const TIME_ZONE = 'Europe/Istanbul';

/** Shown wherever a number or date is missing. */
export const MISSING = '—';

/** Anything a formatter accepts: a number, a numeric text, or nothing. */
export type NumericInput = number | string | null | undefined;

/**
 * Turns formatter input into a finite number, or null for "no value":
 * null, undefined, blank text, text that is not a number, NaN and infinities.
 */
export function toNumber(value: NumericInput): number | null {
	if (value === null || value === undefined) return null;
	if (typeof value === 'string') {
		// Number('  ') is 0; a blank field is no value, not zero.
		if (value.trim() === '') return null;
		value = Number(value);
	}
	return Number.isFinite(value) ? value : null;
}
