import { describe, expect, it } from 'vitest';
import { addExact, roundedDivision, toCents } from './cents';

describe('toCents', () => {
	it.each([
		[1, 100n],
		[1.5, 150n],
		[0.33, 33n],
		[333.33, 33333n],
		// Read as the decimal it prints as, halves upward: 1.005 is stored just below the half.
		[1.005, 101n],
		[0.125, 13n],
		[-1.005, -100n],
		[-0.125, -12n],
		[1e-7, 0n],
		[1e21, 100000000000000000000000n],
		[123456789.99, 12345678999n]
	])('%o → %o', (x, expected) => {
		expect(toCents(x)).toBe(expected);
	});

	it('has no value for NaN and infinities', () => {
		expect(toCents(NaN)).toBeNull();
		expect(toCents(Infinity)).toBeNull();
	});
});

describe('roundedDivision', () => {
	it.each([
		[7n, 2n, 4n],
		[5n, 2n, 3n],
		[4950n, 100n, 50n],
		[4949n, 100n, 49n],
		[0n, 3n, 0n]
	])('%o ÷ %o → %o', (a, b, expected) => {
		expect(roundedDivision(a, b)).toBe(expected);
	});
});

describe('addExact', () => {
	it('adds values with two decimals without float drift', () => {
		expect(addExact(0.1, 0.2)).toBe(0.3);
		expect(addExact()).toBe(0);
	});
});
