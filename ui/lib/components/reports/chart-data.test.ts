import { describe, expect, it } from 'vitest';
import {
	ACTIVITY_SERIES,
	MONEY_SERIES,
	barGroups,
	hasDeposits,
	positionRows,
	positionTicks,
	positionTooltip,
	seasonRows,
	yieldRows
} from './chart-data';
import { dayOf } from './chart-labels';
import { band, point, position, season } from './fixtures';

describe('barGroups', () => {
	it('makes one group per point with a value per series', () => {
		const points = [
			point({ period: '2026-08-03', depositedPayableKg: 900, purchasedKg: 300, payoutAmount: 5 }),
			point({ period: '2026-08-10', purchasedAmount: 12000, collectionAmount: 7.5 })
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
			point({ period: `2026-09-${String(i + 1).padStart(2, '0')}` })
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
});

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
