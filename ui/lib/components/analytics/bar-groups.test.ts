import { describe, expect, it } from 'vitest';
import { ACTIVITY_SERIES, MONEY_SERIES, barGroups, hasActivity } from './bar-groups';
import { activityPoint, weeks } from './fixtures';

describe('barGroups', () => {
	it('makes one group per point with a value per series', () => {
		const points = [
			activityPoint({
				period: '2026-08-03',
				depositedPayableKg: 900,
				purchasedKg: 300,
				payoutAmount: 5
			}),
			activityPoint({ period: '2026-08-10', purchasedAmount: 12000, collectionAmount: 7.5 })
		];
		expect(barGroups(points, 'week', ACTIVITY_SERIES)).toEqual([
			{ period: '2026-08-03', label: '3 Ağu', axisLabel: '3 Ağu', deposited: 900, purchased: 300 },
			{ period: '2026-08-10', label: '10 Ağu', axisLabel: '10 Ağu', deposited: 0, purchased: 0 }
		]);
		expect(barGroups(points, 'month', MONEY_SERIES)).toEqual([
			{
				period: '2026-08-03',
				label: 'Ağu 2026',
				axisLabel: 'Ağu 2026',
				purchased: 0,
				payout: 5,
				collection: 0
			},
			{
				period: '2026-08-10',
				label: 'Ağu 2026',
				axisLabel: 'Ağu 2026',
				purchased: 12000,
				payout: 0,
				collection: 7.5
			}
		]);
	});

	it('keeps every label for the tooltip while the axis writes some', () => {
		const points = Array.from({ length: 10 }, (_, i) =>
			activityPoint({ period: `2026-09-${String(i + 1).padStart(2, '0')}` })
		);
		const groups = barGroups(points, 'day', ACTIVITY_SERIES);
		expect(groups.map((g) => g.label)[1]).toBe('2 Eyl');
		expect(groups.map((g) => g.axisLabel)).toEqual([
			'1 Eyl',
			'',
			'3 Eyl',
			'',
			'5 Eyl',
			'',
			'7 Eyl',
			'',
			'9 Eyl',
			''
		]);
	});

	it('names the series and colours of both charts', () => {
		expect(ACTIVITY_SERIES.map((s) => [s.key, s.label, s.color])).toEqual([
			['deposited', 'Gelen (esas kg)', 'var(--chart-1)'],
			['purchased', 'Alınan (kg)', 'var(--chart-2)']
		]);
		expect(MONEY_SERIES.map((s) => [s.key, s.label, s.color])).toEqual([
			['purchased', 'Alım tutarı', 'var(--chart-2)'],
			['payout', 'Ödeme', 'var(--chart-3)'],
			['collection', 'Tahsilat', 'var(--chart-4)']
		]);
	});

	it('keeps the order received and takes the payable, not the weighed, kilograms', () => {
		const groups = barGroups(
			[
				activityPoint({
					period: '2026-08-10',
					depositedGrossKg: 1000,
					depositedPayableKg: 1040,
					purchasedKg: 300
				}),
				activityPoint({ period: '2026-08-03', depositCount: 1, depositedPayableKg: 12.5 })
			],
			'week',
			ACTIVITY_SERIES
		);
		expect(groups.map((g) => [g.label, g.deposited, g.purchased])).toEqual([
			['10 Ağu', 1040, 300],
			['3 Ağu', 12.5, 0]
		]);
	});

	it('writes points 1, 4, 7 … of twenty weeks on the axis and leaves the others blank', () => {
		const groups = barGroups(weeks(20), 'week', ACTIVITY_SERIES);
		const written = groups.flatMap((g, i) => (g.axisLabel ? [i + 1] : []));
		expect(written).toEqual([1, 4, 7, 10, 13, 16, 19]);
		expect(groups[0].axisLabel).toBe('3 Ağu');
		expect(groups[1].axisLabel).toBe('');
		expect(groups[1].label).toBe('10 Ağu');
	});

	it('writes every label of eight groups', () => {
		const groups = barGroups(weeks(8), 'week', ACTIVITY_SERIES);
		expect(groups.every((g) => g.axisLabel !== '' && g.axisLabel === g.label)).toBe(true);
	});
});

describe('hasActivity', () => {
	it.each([
		['no point', [], false],
		['only empty weeks', weeks(5), false],
		[
			'a deposit with no purchase',
			[
				activityPoint({ period: '2026-08-03' }),
				activityPoint({ period: '2026-08-10', depositCount: 1 })
			],
			true
		],
		['a purchase only', [activityPoint({ purchasedKg: 0.5 })], true],
		['only money moving', [activityPoint({ payoutAmount: 500, collectionAmount: 20 })], false]
	] as const)('%s → %s', (_, points, expected) => {
		expect(hasActivity(points)).toBe(expected);
	});
});
