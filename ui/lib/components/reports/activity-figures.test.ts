import { describe, expect, it } from 'vitest';
import type { ActivityPoint } from '$lib/api';
import { activityStatCells, activityTotals } from './activity-figures';
import { point } from './fixtures';

const cells = (points: ActivityPoint[]) =>
	activityStatCells(activityTotals(points)).map((c) => [c.label, c.value, c.hint]);

describe('activity figures', () => {
	it('sums the periods and weighs the yield by gross weight', () => {
		const points = [
			point({
				depositCount: 3,
				depositedGrossKg: 1000,
				depositedPayableKg: 1000,
				averageYieldRate: 50,
				purchasedKg: 400,
				purchasedAmount: 60000,
				payoutAmount: 20000.5,
				collectionAmount: 1500
			}),
			// No yield: counts with 0 over its weight.
			point({
				depositCount: 1,
				depositedGrossKg: 500,
				depositedPayableKg: 450.25,
				purchasedKg: 200,
				purchasedAmount: 30500,
				payoutAmount: 0.25
			})
		];
		expect(activityTotals(points).averageYield).toBeCloseTo(33.3333, 4);
		expect(cells(points)).toEqual([
			['Gelen fındık (esas)', '1.450,25 kg', 'Tartılan 1.500 kg · ort. randıman 33,33'],
			['Aldığımız fındık', '600 kg', 'Ortalama fiyat 150,83 ₺/kg'],
			['Alım tutarı', '90.500 ₺', undefined],
			['Ödemeler', '20.000,75 ₺', undefined],
			['Tahsilat', '1.500 ₺', undefined]
		]);
	});

	it('shows no average price without a purchase and no yield without deposits', () => {
		expect(cells([point({ payoutAmount: 100 })]).slice(0, 2)).toEqual([
			['Gelen fındık (esas)', '0 kg', 'Tartılan 0 kg · ort. randıman —'],
			['Aldığımız fındık', '0 kg', 'Ortalama fiyat —']
		]);
	});

	it('adds cents without drift', () => {
		const points = [0.1, 0.2, 0.7].map((v) => point({ collectionAmount: v }));
		expect(cells(points)[4]).toEqual(['Tahsilat', '1 ₺', undefined]);
	});

	it('is all zero over no period', () => {
		expect(activityTotals([])).toEqual({
			grossKg: 0,
			payableKg: 0,
			averageYield: null,
			boughtKg: 0,
			boughtAmount: 0,
			averagePrice: null,
			payouts: 0,
			collections: 0
		});
	});
});
