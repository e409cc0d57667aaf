import { LOCALE, MISSING, toNumber, type NumericInput } from './locale';

// Intl rounds half away from zero at the last shown decimal, which is the rule we want.
const upToTwo = new Intl.NumberFormat(LOCALE, { maximumFractionDigits: 2 });
const exactlyTwo = new Intl.NumberFormat(LOCALE, {
	minimumFractionDigits: 2,
	maximumFractionDigits: 2
});
const whole = new Intl.NumberFormat(LOCALE, { maximumFractionDigits: 0 });

// Intl writes -0 and values that round to zero, such as -0.001, as "-0";
// a zero has no sign.
function format(formatter: Intl.NumberFormat, n: number): string {
	const text = formatter.format(n);
	return /^-[0,.]+$/.test(text) ? text.slice(1) : text;
}

/** 0 to 2 decimals, Turkish grouping: 1234.5 → "1.234,5". */
export function formatNumber(value: NumericInput, fallback = MISSING): string {
	const n = toNumber(value);
	return n === null ? fallback : format(upToTwo, n);
}

/** `formatNumber` followed by " kg". */
export function formatKg(value: NumericInput, fallback = MISSING): string {
	const n = toNumber(value);
	return n === null ? fallback : `${format(upToTwo, n)} kg`;
}

/** Whole lira without decimals, anything else with exactly two: "1.250 ₺", "1.250,50 ₺". */
export function formatMoney(value: NumericInput, fallback = MISSING): string {
	const n = toNumber(value);
	if (n === null) return fallback;
	return `${format(Number.isInteger(n) ? whole : exactlyTwo, n)} ₺`;
}

/** Always two decimals, then " ₺/kg". */
export function formatPricePerKg(value: NumericInput, fallback = MISSING): string {
	const n = toNumber(value);
	return n === null ? fallback : `${format(exactlyTwo, n)} ₺/kg`;
}

/**
 * Explicit sign: "+12,5", "−3" (U+2212, not a hyphen), "0". The sign is decided
 * before rounding, so 0.001 is "+0".
 */
export function formatSigned(value: NumericInput, fallback = MISSING): string {
	const n = toNumber(value);
	if (n === null) return fallback;
	if (n === 0) return '0';
	return `${n > 0 ? '+' : '\u2212'}${upToTwo.format(Math.abs(n))}`;
}
