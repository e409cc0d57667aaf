import { describe, expect, it } from 'vitest';
import { rankedLines } from './ranked-list';

const item = (id: string, name: string, value: number) => ({ counterpartyId: id, name, value });

describe('rankedLines', () => {
	it('scales each bar to the largest value and links the customer', () => {
		const lines = rankedLines([
			item('c1', 'ali  ince yılmaz', 4000),
			item('c2', 'Işık Gıda', 1000),
			item('c3', 'Zeynep', 3000)
		]);
		expect(lines.map((l) => [l.href, l.initials, l.percent])).toEqual([
			['/customers/c1', 'Aİ', 100],
			['/customers/c2', 'IG', 25],
			['/customers/c3', 'Z', 75]
		]);
	});

	it.each([
		['halving values', [200, 100, 50], [100, 50, 25]],
		['all zero', [0, 0], [0, 0]],
		['largest below 1', [0.5, 0.25], [50, 25]],
		['a negative value', [10, -5], [100, 0]]
	])('scales bars by the largest value, at least 1 (%s)', (_, values, percents) => {
		const lines = rankedLines(values.map((v, i) => item(`c${i}`, 'Ad', v)));
		expect(lines.map((l) => l.percent)).toEqual(percents);
	});

	it('has no lines for no items', () => {
		expect(rankedLines([])).toEqual([]);
	});
});
