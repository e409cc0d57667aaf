import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import {
	addDays,
	formatDate,
	formatDateTime,
	formatDayMonth,
	formatLongDate,
	formatMonthYear,
	seasonOf
} from './dates';

type Dates = typeof import('./dates');

// The machine's zone must never show through: the same cases run under zones
// on both sides of UTC and of Istanbul, with the module loaded afresh in each
// zone so that nothing it sets up at load time can pick the zone up either.
describe.each(['UTC', 'America/New_York', 'Asia/Tokyo'])('in machine zone %s', (zone) => {
	const saved = process.env.TZ;
	let d: Dates;
	beforeAll(async () => {
		process.env.TZ = zone;
		vi.resetModules();
		d = await import('./dates');
	});
	afterAll(() => {
		if (saved === undefined) delete process.env.TZ;
		else process.env.TZ = saved;
	});

	it('really runs in that zone', () => {
		const offsets: Record<string, number> = { UTC: 0, 'America/New_York': 300, 'Asia/Tokyo': -540 };
		expect(new Date('2025-01-05T00:00:00Z').getTimezoneOffset()).toBe(offsets[zone]);
	});

	it.each([
		['formatDate', '2025-01-05', '05.01.2025'],
		['formatDate', '2025-01-05T23:30:00+03:00', '05.01.2025'],
		['formatDate', '2024-02-29', '29.02.2024'],
		['formatLongDate', '2025-01-05', '5 Ocak 2025'],
		['formatLongDate', '2025-08-31', '31 Ağustos 2025'],
		['formatDayMonth', '2025-01-05', '5 Oca'],
		['formatDayMonth', '2025-12-31', '31 Ara'],
		['formatMonthYear', '2025-01-05', 'Oca 2025'],
		['formatMonthYear', '2025-01-01', 'Oca 2025'],
		['formatDateTime', '2025-01-05T10:30:00Z', '05.01.2025 13:30'],
		['formatDateTime', '2025-01-05T21:15:00Z', '06.01.2025 00:15'],
		['formatDateTime', new Date('2025-07-01T00:00:00Z'), '01.07.2025 03:00']
	] as const)('%s(%o) → %o', (name, input, expected) => {
		const format = d[name] as (value: string | Date) => string;
		expect(format(input)).toBe(expected);
	});

	it('splits an instant into the Istanbul date and time', () => {
		expect(d.formatDateParts('2025-01-05T10:30:00Z')).toEqual({
			date: '5 Ocak 2025 Pazar',
			time: '13:30'
		});
		expect(d.formatDateParts(new Date('2025-01-05T22:00:00Z'))).toEqual({
			date: '6 Ocak 2025 Pazartesi',
			time: '01:00'
		});
	});

	it.each([
		['2025-01-05T20:59:59Z', '2025-01-05'],
		['2025-01-05T21:00:30Z', '2025-01-06'],
		['2024-12-31T21:00:00Z', '2025-01-01']
	])('todayIso at %s is %s', (now, expected) => {
		expect(d.todayIso(new Date(now))).toBe(expected);
	});

	it.each([
		['2024-02-28', 1, '2024-02-29'],
		['2024-03-01', -1, '2024-02-29'],
		['2025-03-29', 2, '2025-03-31'],
		['2024-12-31', 1, '2025-01-01'],
		['2025-01-05T23:30:00+03:00', 0, '2025-01-05'],
		['2025-01-05', -365, '2024-01-06'],
		// Across the switches to and from summer time in New York and Istanbul's past.
		['2025-03-09', 1, '2025-03-10'],
		['2025-11-03', -1, '2025-11-02'],
		['2016-03-27', 1, '2016-03-28']
	] as const)('addDays(%s, %i) → %s', (day, n, expected) => {
		expect(d.addDays(day, n)).toBe(expected);
	});
});

describe('input that is not a calendar day', () => {
	it.each(['', 'abc', '2025-13-01', '2025-02-30', '2025-1-5', '05.01.2025'])('%o', (text) => {
		expect(formatDate(text)).toBe('—');
		expect(formatLongDate(text, '?')).toBe('?');
		expect(formatDayMonth(text)).toBe(text);
		expect(formatMonthYear(text)).toBe(text);
		expect(addDays(text, 1)).toBe(text);
	});

	it('uses the fallback for missing or invalid instants', () => {
		expect(formatDate(null)).toBe('—');
		expect(formatDateTime('')).toBe('—');
		expect(formatDateTime('not a time', 'yok')).toBe('yok');
		expect(formatDateTime(undefined)).toBe('—');
	});
});

describe('seasonOf', () => {
	it.each([
		['2025-07-31', '2024-08-01', '2025-07-31', '2024/25'],
		['2025-08-01', '2025-08-01', '2026-07-31', '2025/26'],
		['2025-01-01', '2024-08-01', '2025-07-31', '2024/25'],
		['2099-08-01', '2099-08-01', '2100-07-31', '2099/00'],
		['2009-12-24', '2009-08-01', '2010-07-31', '2009/10']
	])('%s is in %s – %s (%s)', (day, start, end, label) => {
		expect(seasonOf(day)).toEqual({ start, end, label });
	});

	it('refuses text that is not a day', () => {
		expect(() => seasonOf('soon')).toThrow(RangeError);
	});
});
