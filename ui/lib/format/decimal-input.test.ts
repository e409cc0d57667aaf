import { describe, expect, it } from 'vitest';
import {
	decimalPlaces,
	groupDecimalInput,
	parseDecimal,
	parseDecimalParts,
	roundToCents
} from './decimal-input';

describe('parseDecimal', () => {
	it.each([
		['1,5', 1.5],
		['1.250', 1250],
		['0.250', 0.25],
		['-0.250', -0.25],
		['12.50', 12.5],
		['1.2345', 1.2345],
		['1.234.567', 1234567],
		['1.234,56 ₺', 1234.56],
		['1,234.5', 1234.5],
		['1,234,567.5', 1234567.5],
		['12 kg', 12],
		['12KG', 12],
		['-3,5', -3.5],
		['-1.250', -1250],
		['\u00a01\u00a0250,5 ', 1250.5],
		['₺1.000', 1000],
		['0', 0],
		['007', 7],
		['1.23.456', null],
		['1.2345.678', null],
		['.5', null],
		['.500', null],
		['1,2,3', null],
		['1.234,5,6', null],
		// Group marks must stand between groups of three digits.
		['1,2.3', null],
		['1.2,5', null],
		['12.3,45', null],
		['1.234.567,5', 1234567.5],
		['1,234,567.25', 1234567.25],
		['abc', null],
		['1e3', null],
		['--1', null],
		['', null],
		['  ', null],
		['kg', null],
		[null, null],
		[undefined, null]
	])('%o → %o', (text, expected) => {
		expect(parseDecimal(text)).toBe(expected);
	});
});

describe('parseDecimalParts', () => {
	it.each([
		['0.500', 0.5, 3],
		['0,050', 0.05, 3],
		['12,50', 12.5, 2],
		['1.250', 1250, 0],
		['1.234,5', 1234.5, 1],
		['1,234.567', 1234.567, 3]
	])('%o is %o written with %o decimals', (text, value, decimals) => {
		expect(parseDecimalParts(text)).toEqual({ value, decimals });
	});

	it('reads nothing from a text that is no number', () => {
		expect(parseDecimalParts('1,2.3')).toBeNull();
	});
});

describe('groupDecimalInput', () => {
	it.each([
		['1234', '1.234'],
		['1234,5', '1.234,5'],
		['1234,', '1.234,'],
		['0012', '12'],
		['000', '0'],
		[',5', '0,5'],
		['1.234.5', '1.234,5'],
		['1.234.', '1.234,'],
		['1234.567', '1.234.567'],
		['1.234.567', '1.234.567'],
		['1.234', '1.234'],
		['1.2345', '12.345'],
		['1 234 567', '1.234.567'],
		['1.234,56', '1.234,56'],
		['12.5', null],
		['12.', null],
		['12.50', null],
		// A dot after a zero whole part is a decimal point: never regrouped into an integer.
		['0.500', null],
		['0.050', null],
		['0.500.', null],
		['.5', null],
		['1,2.3', null],
		['12a', null],
		['-12', null],
		['1,2,3', null],
		['', null],
		['...', null]
	])('%o → %o', (text, expected) => {
		expect(groupDecimalInput(text)).toBe(expected);
	});
});

describe('roundToCents', () => {
	it.each([
		[1.005, 1.01],
		[-1.005, -1],
		[0.125, 0.13],
		[2.675, 2.68],
		[1.004, 1],
		[-0.001, 0],
		[123.456, 123.46],
		[10, 10]
	])('%o → %o', (value, expected) => {
		expect(roundToCents(value)).toBe(expected);
	});

	it('never answers negative zero', () => {
		expect(Object.is(roundToCents(-0.001), 0)).toBe(true);
	});
});

describe('decimalPlaces', () => {
	it.each([
		[12, 0],
		[12.5, 1],
		[0.25, 2],
		[1.2345, 4],
		[-3.75, 2],
		[1e-7, 7],
		[1.5e-7, 8],
		[1e21, 0]
	])('%o → %o', (value, expected) => {
		expect(decimalPlaces(value)).toBe(expected);
	});
});
