import { describe, expect, it } from 'vitest';
import type { MarketPrice, PriceHistory, Product } from '$lib/api';
import { defaultProduct, productOrDefault } from './default-product';
import { istanbulMidnight, istanbulOffset } from './instants';
import { presetRange } from './presets';
import { priceChangeRows } from './price-changes';
import {
	hasPriceHistory,
	priceChartData,
	timeTick,
	tooltipHeading,
	valueDomain
} from './price-chart-data';

const product = (id: string, baseYieldRate?: number | null): Product => ({
	id,
	name: id,
	version: 1,
	baseYieldRate
});

describe('default product', () => {
	it.each([
		{ list: [], expected: null },
		{ list: [product('a'), product('b', null)], expected: 'a' },
		{ list: [product('a', null), product('b', 50), product('c', 48)], expected: 'b' },
		{ list: [product('a', 50), product('b', 50)], expected: 'a' }
	])('of $list.length products is $expected', ({ list, expected }) => {
		expect(defaultProduct(list)?.id ?? null).toBe(expected);
	});

	it('an unknown id falls back to the default product', () => {
		const list = [product('a'), product('b', 50)];
		expect(productOrDefault(list, 'a')?.id).toBe('a');
		expect(productOrDefault(list, 'zzz')?.id).toBe('b');
		expect(productOrDefault(list, null)?.id).toBe('b');
	});
});

describe('date-range presets', () => {
	// Wednesday 16 December 2026.
	const today = '2026-12-16';
	it.each([
		{ value: 'today', from: today, to: today },
		{ value: 'week', from: '2026-12-14', to: today },
		{ value: 'month', from: '2026-12-01', to: today },
		{ value: 'season', from: '2026-08-01', to: today },
		{ value: 'last-season', from: '2025-08-01', to: '2026-07-31' },
		{ value: 'all', from: null, to: null },
		{ value: 'no-such', from: null, to: null },
		{ value: 'custom', from: null, to: null }
	])('$value runs from $from to $to', ({ value, from, to }) => {
		expect(presetRange(value, today)).toEqual({ from, to });
	});

	it.each([
		// A Monday is its own week's start; a Sunday belongs to the week begun six days before.
		{ today: '2026-12-14', from: '2026-12-14' },
		{ today: '2026-12-20', from: '2026-12-14' },
		// A week reaching back into the previous month.
		{ today: '2026-07-01', from: '2026-06-29' }
	])('week of $today starts $from', ({ today: day, from }) => {
		expect(presetRange('week', day).from).toBe(from);
	});

	it('seasons turn on 1 August', () => {
		expect(presetRange('season', '2026-07-31')).toEqual({ from: '2025-08-01', to: '2026-07-31' });
		expect(presetRange('last-season', '2026-08-01')).toEqual({
			from: '2025-08-01',
			to: '2026-07-31'
		});
	});

	it('custom takes the user’s days', () => {
		expect(presetRange('custom', today, { from: '2026-01-01', to: null })).toEqual({
			from: '2026-01-01',
			to: null
		});
	});
});

describe('backdated price instant', () => {
	it.each([
		['2024-10-01', '2024-09-30T21:00:00.000Z'],
		['2024-01-01', '2023-12-31T21:00:00.000Z'],
		// Before 2016 Istanbul kept summer time: +03:00 in summer, +02:00 in winter.
		['2015-07-01', '2015-06-30T21:00:00.000Z'],
		['2015-01-15', '2015-01-14T22:00:00.000Z']
	])('%s starts at %s', (day, instant) => {
		expect(istanbulMidnight(day)).toBe(instant);
	});

	it('reads no offset from an invalid instant', () => {
		expect(istanbulOffset(new Date('nonsense'))).toBeNull();
	});
});

describe('price change rows', () => {
	const price = (id: string, unitPrice: number, day: string): MarketPrice => ({
		id,
		unitPrice,
		effectiveAt: `${day}T09:00:00Z`
	});

	it('lists newest first with the change against the price before', () => {
		const rows = priceChangeRows([
			price('a', 40, '2026-12-01'),
			price('b', 42.5, '2026-12-02'),
			price('c', 42.5, '2026-12-03'),
			price('d', 41.3, '2026-12-04')
		]);
		expect(rows.map((r) => [r.id, r.change])).toEqual([
			['d', -1.2],
			['c', 0],
			['b', 2.5],
			['a', null]
		]);
	});
});

describe('price chart data', () => {
	const range = { from: '2026-12-01', to: '2026-12-31' };
	const now = new Date('2026-12-16T10:00:00Z');
	const empty: PriceHistory = { marketPrices: [], purchasePrices: [] };

	it.each([
		{ values: [40, 50], domain: [37, 53] },
		{ values: [40], domain: [39, 41] },
		{ values: [], domain: [0, 1] },
		{ values: [0.5, 0.6], domain: [0, 1] }
	])('value axis of $values is $domain', ({ values, domain }) => {
		expect(valueDomain(values)).toEqual(domain);
	});

	it('draws a price at start as a flat line from the first day to now', () => {
		const data = priceChartData({ ...empty, priceAtStart: 40 }, range, now);
		expect(data.start.toISOString()).toBe('2026-12-01T00:00:00.000Z');
		expect(data.end).toEqual(now);
		expect(data.market.map((p) => [p.date.toISOString(), p.value])).toEqual([
			['2026-12-01T00:00:00.000Z', 40],
			['2026-12-16T10:00:00.000Z', 40]
		]);
		expect(data.valueDomain).toEqual([39, 41]);
		expect(data.shortSpan).toBe(false);
	});

	it('ends a past range at its last millisecond and places purchases at UTC midnight', () => {
		const data = priceChartData(
			{
				marketPrices: [
					{ effectiveAt: '2025-11-03T06:00:00Z', unitPrice: 40 },
					{ effectiveAt: '2025-11-10T06:00:00Z', unitPrice: 50 }
				],
				purchasePrices: [{ date: '2025-11-05', averageUnitPrice: 45 }]
			},
			{ from: '2025-11-01', to: '2025-11-30' },
			now
		);
		expect(data.start.toISOString()).toBe('2025-11-03T06:00:00.000Z');
		expect(data.end.toISOString()).toBe('2025-11-30T23:59:59.999Z');
		expect(data.market.map((p) => p.value)).toEqual([40, 50, 50]);
		expect(data.purchase).toEqual([{ date: new Date('2025-11-05T00:00:00Z'), value: 45 }]);
		expect(data.valueDomain).toEqual([37, 53]);
	});

	it('extends the axis to a price entered after the range’s last day', () => {
		const late = '2026-12-16T12:00:00.000Z';
		const data = priceChartData(
			{ marketPrices: [{ effectiveAt: late, unitPrice: 41 }], purchasePrices: [] },
			{ from: '2026-12-16', to: '2026-12-16' },
			now
		);
		expect(data.start.toISOString()).toBe(late);
		expect(data.end.toISOString()).toBe(late);
		expect(data.shortSpan).toBe(true);
	});

	it('knows when there is nothing to draw', () => {
		expect(hasPriceHistory(empty)).toBe(false);
		expect(hasPriceHistory({ ...empty, priceAtStart: 40 })).toBe(true);
		expect(
			hasPriceHistory({ ...empty, purchasePrices: [{ date: '2026-12-01', averageUnitPrice: 1 }] })
		).toBe(true);
	});

	it('labels ticks and tooltips by span, in Istanbul time', () => {
		const at = new Date('2024-10-05T11:30:00Z');
		expect(timeTick(at, true)).toBe('14:30');
		expect(timeTick(at, false)).toBe('5 Eki');
		expect(tooltipHeading(at, true)).toBe('05.10.2024 14:30');
		expect(tooltipHeading(at, false)).toBe('5 Ekim 2024');
	});
});
