import { describe, expect, it } from 'vitest';
import { parsePeriod, periodBounds, periodKey, periodOptions, seasonsOf } from './period';

describe('statement period', () => {
	const seasons = seasonsOf('2025-12-15');

	it.each([
		['all', {}],
		['season', { from: '2025-08-01', to: '2026-07-31' }],
		['last-season', { from: '2024-08-01', to: '2025-07-31' }]
	] as const)('%s on 15 December 2025 asks for %o', (period, bounds) => {
		expect(periodBounds(period, seasons)).toEqual(bounds);
	});

	it('takes the season of a July day as the one begun the August before', () => {
		const july = seasonsOf('2026-07-31');
		expect([july.current.label, july.last.label]).toEqual(['2025/26', '2024/25']);
	});

	it('labels the options with the seasons', () => {
		expect(periodOptions(seasons).map((o) => o.label)).toEqual([
			'Tüm zamanlar',
			'Bu sezon (2025/26)',
			'Geçen sezon (2024/25)'
		]);
	});

	it.each([
		[null, 'all'],
		['season', 'season'],
		['last-season', 'last-season'],
		['month', 'all']
	] as const)('reads the address period %o as %s', (value, period) => {
		expect(parsePeriod(value)).toBe(period);
	});

	it('writes no key for all time', () => {
		expect(periodKey('all')).toBeNull();
		expect(periodKey('season')).toBe('season');
	});
});
