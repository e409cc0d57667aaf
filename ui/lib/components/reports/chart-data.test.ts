import { describe, expect, it } from 'vitest';
import {
	hasDeposits,
	positionRows,
	positionTicks,
	positionTooltip,
	seasonRows,
	yieldRows
} from './chart-data';
import { dayOf } from '$lib/components/analytics';
import { band, position, season } from './fixtures';

describe('positions', () => {
	it('places each period at UTC midnight', () => {
		expect(positionRows([position('2026-10-01', 200, 1500.5)])).toEqual([
			{ date: new Date('2026-10-01T00:00:00Z'), owned: 200, deposited: 1500.5 }
		]);
	});

	it('ticks at the periods, at most eight of them', () => {
		const days = (n: number) =>
			positionRows(
				Array.from({ length: n }, (_, i) =>
					position(new Date(Date.UTC(2026, 7, 3 + 7 * i)).toISOString().slice(0, 10), 0, 0)
				)
			);
		expect(positionTicks(days(3)).map(dayOf)).toEqual(['2026-08-03', '2026-08-10', '2026-08-17']);
		expect(positionTicks(days(20)).map(dayOf)).toEqual([
			'2026-08-03',
			'2026-08-24',
			'2026-09-14',
			'2026-10-05',
			'2026-10-26',
			'2026-11-16',
			'2026-12-07'
		]);
		expect(positionTicks([])).toEqual([]);
	});

	it('writes the hovered day out and each series in kilograms, own stock first', () => {
		const [row] = positionRows([position('2026-10-01', 200, 1500.5)]);
		expect(positionTooltip(row)).toEqual({
			heading: '1 Ekim 2026',
			items: [
				{ key: 'owned', label: 'Aldığımız fındık', color: 'var(--chart-2)', value: '200 kg' },
				{
					key: 'deposited',
					label: 'Emanetteki fındık',
					color: 'var(--chart-1)',
					value: '1.500,5 kg'
				}
			]
		});
	});
});

describe('yield distribution', () => {
	it('labels the bands and keeps their order', () => {
		expect(
			yieldRows([band(48, 100), { lower: 50, upper: 52, grossWeightKg: 5, depositCount: 1 }])
		).toEqual([
			{ label: '48', kg: 100 },
			{ label: '50–52', kg: 5 }
		]);
	});

	it.each([
		[[], false],
		[[band(48, 0, 0), band(49, 0, 0)], false],
		[[band(48, 0, 0), band(49, 12, 1)], true]
	])('%j has deposits: %s', (buckets, expected) => {
		expect(hasDeposits(buckets)).toBe(expected);
	});
});

describe('seasonRows', () => {
	it('puts the newest season first', () => {
		const received = [season('2023/24'), season('2024/25')];
		expect(seasonRows(received).map((s) => s.season)).toEqual(['2024/25', '2023/24']);
		expect(received.map((s) => s.season)).toEqual(['2023/24', '2024/25']);
	});
});
