import { describe, expect, it } from 'vitest';
import type { Product } from '$lib/api';
import { historyRangeLabel, pricesSelection } from './prices-page';

const products: Product[] = [
	{ id: 'a', name: 'Ceviz', version: 1 },
	{ id: 'b', name: 'Fındık', version: 1, baseYieldRate: 50 }
];
const today = '2026-12-16';
// Just before midnight UTC; in Istanbul it is already the 17th.
const now = new Date('2026-12-16T22:30:00Z');

describe('prices page selection', () => {
	it.each([
		{ query: '', product: 'b', range: 'season', from: '2026-08-01', to: today },
		{ query: 'product=a', product: 'a', range: 'season', from: '2026-08-01', to: today },
		{
			query: 'product=nope&range=month',
			product: 'b',
			range: 'month',
			from: '2026-12-01',
			to: today
		},
		{ query: 'range=custom', product: 'b', range: 'season', from: '2026-08-01', to: today },
		{ query: 'range=all', product: 'b', range: 'all', from: '2000-01-01', to: '2026-12-16' },
		{
			query: 'range=last-season',
			product: 'b',
			range: 'last-season',
			from: '2025-08-01',
			to: '2026-07-31'
		}
	])('"$query" selects $product from $from to $to', ({ query, product, range, from, to }) => {
		const s = pricesSelection(products, new URLSearchParams(query), today, now);
		expect(s).toMatchObject({ range, from, to });
		expect(s.product?.id).toBe(product);
	});

	it('selects nothing without products', () => {
		expect(pricesSelection([], new URLSearchParams(''), today, now).product).toBeNull();
	});

	it.each([
		['month', 'Bu ay'],
		['all', 'Tümü'],
		['week', 'Bu sezon'],
		[null, 'Bu sezon']
	])('range %o is labelled %o', (range, label) => {
		expect(historyRangeLabel(range)).toBe(label);
	});
});
