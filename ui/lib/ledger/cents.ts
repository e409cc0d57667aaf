// Exact decimal arithmetic on hundredths (kuruş, centi-kg) with bigint, so that
// products and quotients never go through binary floating point.

/**
 * The value in hundredths, the nearest integer to x × 100 with halves upward
 * (towards +∞). The value is read as the decimal it prints as, so 1.005 is
 * 100.5 hundredths and gives 101. Null for NaN and infinities.
 */
export function toCents(x: number): bigint | null {
	if (!Number.isFinite(x)) return null;
	const [mantissa, exp = '0'] = String(x).split('e');
	const negative = mantissa.startsWith('-');
	const [int, frac = ''] = mantissa.replace('-', '').split('.');
	let digits = BigInt(int + frac);
	if (negative) digits = -digits;
	// x = digits × 10^(exponent − frac length); hundredths shift that by 2.
	const shift = Number(exp) - frac.length + 2;
	if (shift >= 0) return digits * 10n ** BigInt(shift);
	return roundHalfUp(digits, 10n ** BigInt(-shift));
}

/** n ÷ d rounded to the nearest integer, halves towards +∞; d > 0. */
function roundHalfUp(n: bigint, d: bigint): bigint {
	return floorDiv(2n * n + d, 2n * d);
}

function floorDiv(n: bigint, d: bigint): bigint {
	const q = n / d;
	return n % d !== 0n && n < 0n !== d < 0n ? q - 1n : q;
}

/**
 * a ÷ b for positive integers, rounded to the nearest integer with halves up:
 * (2a + b) ÷ (2b) in integer division.
 */
export function roundedDivision(a: bigint, b: bigint): bigint {
	if (a < 0n || b <= 0n) throw new RangeError('roundedDivision takes positive integers');
	return (2n * a + b) / (2n * b);
}

/** Hundredths back to a decimal number (the double nearest to it). */
export function fromCents(c: bigint): number {
	return Number(c) / 100;
}

/** Sum of values with at most two decimals, without float drift (0.1 + 0.2 is 0.3). */
export function addExact(...values: number[]): number {
	let total = 0n;
	for (const v of values) total += toCents(v) ?? 0n;
	return fromCents(total);
}
