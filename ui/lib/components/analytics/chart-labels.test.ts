import { describe, expect, it } from 'vitest';
import {
	bucketLabel,
	compactNumber,
	dayOf,
	labelStep,
	thinnedLabels,
	utcMidnight,
	yieldBandLabel
} from './chart-labels';

describe('bucketLabel', () => {
	it.each([
		['2025-01-05', 'day', '5 Oca'],
		['2026-08-03', 'day', '3 Ağu'],
		['2026-12-14', 'week', '14 Ara'],
		['2026-12-15', 'week', '15 Ara'],
		['2026-08-01', 'month', 'Ağu 2026'],
		['2026-12-01', 'month', 'Ara 2026'],
		['2025-01-01', 'month', 'Oca 2025'],
		['2027-01-01', 'month', 'Oca 2027']
	] as const)('%s by %s is %s', (period, bucket, label) => {
		expect(bucketLabel(period, bucket)).toBe(label);
	});
});

describe('labelStep', () => {
	it.each([
		[0, 1],
		[1, 1],
		[8, 1],
		[9, 2],
		[16, 2],
		[17, 3],
		[20, 3],
		[53, 7]
	])('%s categories write every %s-th label', (count, step) => {
		expect(labelStep(count)).toBe(step);
	});
});

describe('thinnedLabels', () => {
	const labels = (n: number) => Array.from({ length: n }, (_, i) => `p${i + 1}`);
	const written = (n: number) => thinnedLabels(labels(n)).filter((l) => l !== '');

	it.each([
		[0, []],
		[1, ['p1']],
		[8, labels(8)],
		[9, ['p1', 'p3', 'p5', 'p7', 'p9']],
		[16, ['p1', 'p3', 'p5', 'p7', 'p9', 'p11', 'p13', 'p15']],
		// Twenty weeks: every third, from the first.
		[20, ['p1', 'p4', 'p7', 'p10', 'p13', 'p16', 'p19']],
		[53, ['p1', 'p8', 'p15', 'p22', 'p29', 'p36', 'p43', 'p50']]
	])('of %i categories writes %j', (n, expected) => {
		expect(written(n)).toEqual(expected);
		expect(thinnedLabels(labels(n))).toHaveLength(n);
	});
});

describe('compactNumber', () => {
	it.each([
		[0, '0'],
		[950, '950'],
		[1500, '1,5\u00a0B'],
		[12345, '12,3\u00a0B'],
		[12_540, '12,5\u00a0B'],
		// Intl puts a no-break space before the unit.
		[2_000_000, '2\u00a0Mn'],
		[3_000_000, '3\u00a0Mn']
	])('%d is %s', (value, text) => {
		expect(compactNumber(value)).toBe(text);
	});
});

describe('yieldBandLabel', () => {
	it.each([
		[47, 48, '47'],
		[0.1, 1.1, '0,1'],
		[47.5, 49, '47,5–49'],
		[40, 45, '40–45']
	])('%d – %d is %s', (lower, upper, label) => {
		expect(yieldBandLabel(lower, upper)).toBe(label);
	});
});

describe('days on a time axis', () => {
	it('places a day at UTC midnight and reads it back', () => {
		expect(utcMidnight('2026-03-29').toISOString()).toBe('2026-03-29T00:00:00.000Z');
		expect(dayOf(utcMidnight('2026-03-29'))).toBe('2026-03-29');
	});
});
