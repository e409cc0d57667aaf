import { describe, expect, it } from 'vitest';
import { formatKg, formatMoney, formatNumber, formatPricePerKg, formatSigned } from './numbers';
import { toNumber } from './locale';

describe('toNumber', () => {
	it.each([
		[12.5, 12.5],
		['12.5', 12.5],
		['0', 0],
		[0, 0],
		['abc', null],
		['', null],
		['   ', null],
		[null, null],
		[undefined, null],
		[NaN, null],
		[Infinity, null],
		['-Infinity', null]
	])('%o → %o', (input, expected) => {
		expect(toNumber(input)).toBe(expected);
	});
});

describe('number formatters', () => {
	it.each([
		// formatter, input, expected
		[formatNumber, 1234.5, '1.234,5'],
		[formatNumber, 0.125, '0,13'],
		[formatNumber, 1.005, '1,01'],
		[formatNumber, -2.5, '-2,5'],
		[formatNumber, 1234567.891, '1.234.567,89'],
		[formatNumber, '12.5', '12,5'],
		[formatKg, 1234.5, '1.234,5 kg'],
		[formatKg, 1000, '1.000 kg'],
		[formatKg, 0, '0 kg'],
		[formatMoney, 1250, '1.250 ₺'],
		[formatMoney, 1250.5, '1.250,50 ₺'],
		[formatMoney, 0, '0 ₺'],
		[formatMoney, 0.5, '0,50 ₺'],
		[formatMoney, '1250', '1.250 ₺'],
		[formatMoney, -1250.5, '-1.250,50 ₺'],
		[formatPricePerKg, 145, '145,00 ₺/kg'],
		[formatPricePerKg, 145.456, '145,46 ₺/kg'],
		[formatSigned, 12.5, '+12,5'],
		[formatSigned, -3, '\u22123'],
		[formatSigned, 0, '0'],
		[formatSigned, -0, '0'],
		[formatSigned, 0.001, '+0'],
		[formatSigned, -1234.5, '\u22121.234,5'],
		// Zero has no sign, however it came about.
		[formatNumber, -0, '0'],
		[formatNumber, -0.001, '0'],
		[formatKg, -0.004, '0 kg'],
		[formatMoney, -0.001, '0,00 ₺'],
		[formatMoney, -0, '0 ₺'],
		[formatPricePerKg, -0.001, '0,00 ₺/kg'],
		[formatNumber, -0.005, '-0,01']
	] as const)('%o(%o) → %o', (format, input, expected) => {
		expect(format(input)).toBe(expected);
	});

	it.each([formatNumber, formatKg, formatMoney, formatPricePerKg, formatSigned])(
		'%o shows the dash for missing values and the caller’s fallback when given',
		(format) => {
			for (const missing of [null, undefined, '', 'abc', NaN]) {
				expect(format(missing)).toBe('—');
			}
			expect(format(null, '-')).toBe('-');
		}
	);

	it('never writes a hyphen-minus for negative signed values', () => {
		expect(formatSigned(-3)).not.toContain('-');
	});
});
