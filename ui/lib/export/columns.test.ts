import { describe, expect, it } from 'vitest';
import { dayCell, isEmptyCell } from './columns';

describe('day cells', () => {
	it.each([
		['2026-12-15', '2026-12-15T00:00:00.000Z'],
		['2026-12-15T23:30:00+03:00', '2026-12-15T00:00:00.000Z'],
		['2024-02-29', '2024-02-29T00:00:00.000Z'],
		['0099-01-01', '0099-01-01T00:00:00.000Z']
	])('%s is midnight UTC of its day', (text, instant) => {
		const day = dayCell(text);
		expect(day).toBeInstanceOf(Date);
		expect((day as Date).toISOString()).toBe(instant);
	});

	it.each([
		[null, null],
		[undefined, null],
		['', null],
		['2026-02-30', '2026-02-30'],
		['15.12.2026', '15.12.2026']
	])('%o is %o', (text, cell) => {
		expect(dayCell(text)).toBe(cell);
	});

	it.each([
		[null, true],
		[undefined, true],
		['', true],
		[0, false],
		[' ', false],
		['0', false]
	])('%o leaves the cell empty: %o', (value, empty) => {
		expect(isEmptyCell(value)).toBe(empty);
	});
});
