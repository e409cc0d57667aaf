import { describe, expect, it } from 'vitest';
import type { AnalyticsSummary, ProductSummary } from '$lib/api';
import { productSummaryFor, stockGain, summaryCells } from './summary-cells';

function product(productId: string, fields: Partial<ProductSummary> = {}): ProductSummary {
	return {
		productId,
		stockKg: 0,
		depositedKg: 0,
		ownedKg: 0,
		purchasedKg: 0,
		soldKg: 0,
		...fields
	};
}

function summary(products: ProductSummary[], totals: Partial<AnalyticsSummary> = {}) {
	return { totalPayable: 0, totalReceivable: 0, products, ...totals } satisfies AnalyticsSummary;
}

const cells = (s: AnalyticsSummary, productId: string | null = 'p1') =>
	summaryCells(s, productId).map((c) => [c.label, c.value, c.hint ?? null, c.alert ?? false]);

describe('productSummaryFor', () => {
	const s = summary([product('p1', { stockKg: 1 }), product('p2', { stockKg: 2 })]);
	it.each([
		['the default product', 'p2', 2],
		['the first when the default has none', 'p9', 1],
		['the first without a default product', null, 1]
	])('picks %s', (_, id, stock) => {
		expect(productSummaryFor(s, id).stockKg).toBe(stock);
	});

	it('counts a missing product as all zero', () => {
		expect(productSummaryFor(summary([]), 'p1')).toMatchObject({
			stockKg: 0,
			depositedKg: 0,
			ownedKg: 0
		});
	});
});

describe('stockGain', () => {
	it.each([
		// cost, price, owned → gain
		[40, 42.5, 1000, { gain: true, amount: 2500 }],
		[40, 39, 1000, { gain: false, amount: 1000 }],
		[40, 40, 1000, { gain: true, amount: 0 }],
		// 0,01 × 50 = 0,5 rounds up; −0,5 rounds to 1 on its absolute value.
		[40, 40.01, 50, { gain: true, amount: 1 }],
		[40.01, 40, 50, { gain: false, amount: 1 }],
		[40, 40.01, 49, { gain: true, amount: 0 }],
		// Floats would give 0.1 × 3 = 0.30000000000000004.
		[0.2, 0.3, 1234567.89, { gain: true, amount: 123457 }],
		// A negative owned stock loses value when the price rises.
		[40, 42, -100, { gain: false, amount: 200 }]
	])('cost %s, price %s, owned %s', (cost, price, owned, expected) => {
		expect(stockGain(cost, price, owned)).toEqual(expected);
	});

	it.each([
		[null, 42],
		[undefined, 42],
		[0, 42],
		[40, null],
		[40, 0]
	])('has none without both cost and price (%s, %s)', (cost, price) => {
		expect(stockGain(cost, price, 1000)).toBeNull();
	});
});

describe('summaryCells', () => {
	it('shows the figures of the default product', () => {
		const s = summary(
			[
				product('p0', { stockKg: 9 }),
				product('p1', {
					stockKg: 5250.5,
					depositedKg: 3000,
					depositReceivableKg: 120,
					ownedKg: 2370.5,
					purchasedKg: 4000,
					soldKg: 1500,
					averageUnitCost: 40,
					currentUnitPrice: 42.5,
					stockValue: 100746.25
				})
			],
			{ totalPayable: 125000, totalReceivable: 4500.5 }
		);
		expect(cells(s)).toEqual([
			['Depodaki fındık', '5.250,5 kg', 'Gelen − satılan, emanet dahil', false],
			['Emanetteki fındık', '3.000 kg', 'Fındık alacağımız 120 kg', false],
			['Kendi stoğumuz', '2.370,5 kg', 'Alınan 4.000 kg · satılan 1.500 kg', false],
			['Stok değeri (bugünkü fiyat)', '100.746,25 ₺', 'Maliyete göre kâr 5.926 ₺', false],
			['Müşterilere borcumuz', '125.000 ₺', null, false],
			['Müşterilerden alacağımız', '4.500,50 ₺', null, false]
		]);
	});

	it('shows zeros, "—" and no gain without any product', () => {
		expect(cells(summary([]), null)).toEqual([
			['Depodaki fındık', '0 kg', 'Gelen − satılan, emanet dahil', false],
			['Emanetteki fındık', '0 kg', 'Müşterilerin bizdeki fındığı', false],
			['Kendi stoğumuz', '0 kg', 'Henüz alım yok', false],
			['Stok değeri (bugünkü fiyat)', '—', null, false],
			['Müşterilere borcumuz', '0 ₺', null, false],
			['Müşterilerden alacağımız', '0 ₺', null, false]
		]);
	});

	it.each([
		[-120, '-120 kg', true],
		[0, '0 kg', false],
		[0.01, '0,01 kg', false]
	])('alerts a stock of %s only below 0', (stockKg, value, alert) => {
		const [stock] = summaryCells(summary([product('p1', { stockKg })]), 'p1');
		expect([stock.value, stock.alert]).toEqual([value, alert]);
	});

	it.each([
		[{ soldKg: 0, averageUnitCost: 41.5 }, 'Ort. maliyet 41,50 ₺/kg'],
		[{ soldKg: 0, averageUnitCost: 0 }, 'Henüz alım yok'],
		[{ soldKg: 0, averageUnitCost: null }, 'Henüz alım yok'],
		[{ soldKg: 10, purchasedKg: 0, averageUnitCost: 41.5 }, 'Alınan 0 kg · satılan 10 kg']
	])('writes the owned-stock hint for %o', (fields, hint) => {
		expect(summaryCells(summary([product('p1', fields)]), 'p1')[2].hint).toBe(hint);
	});

	it.each([
		[{ depositReceivableKg: 0 }, 'Müşterilerin bizdeki fındığı'],
		[{ depositReceivableKg: null }, 'Müşterilerin bizdeki fındığı'],
		[{ depositReceivableKg: 75.25 }, 'Fındık alacağımız 75,25 kg']
	])('writes the custody hint for %o', (fields, hint) => {
		expect(summaryCells(summary([product('p1', fields)]), 'p1')[1].hint).toBe(hint);
	});

	it.each([
		[{ averageUnitCost: 40, currentUnitPrice: 42.5, ownedKg: 1000 }, 'Maliyete göre kâr 2.500 ₺'],
		[{ averageUnitCost: 40, currentUnitPrice: 39, ownedKg: 1000 }, 'Maliyete göre zarar 1.000 ₺'],
		[{ averageUnitCost: 40, currentUnitPrice: null, ownedKg: 1000 }, undefined],
		[{ averageUnitCost: 0, currentUnitPrice: 42, ownedKg: 1000 }, undefined]
	])('writes the stock value hint for %o', (fields, hint) => {
		const value = summaryCells(summary([product('p1', { ...fields, stockValue: 1 })]), 'p1')[3];
		expect(value.hint).toBe(hint);
	});
});
