import { describe, expect, it } from 'vitest';
import type { RankingMetric } from '$lib/api';
import { rankingBars, rankingFormat } from './ranking';

describe('rankingBars', () => {
	it.each([
		[[], []],
		[
			[200, 100, 50],
			[100, 50, 25]
		],
		// The divisor is at least 1: all-zero lists draw empty bars.
		[
			[0, 0],
			[0, 0]
		],
		[
			[0.5, 0.25],
			[50, 25]
		]
	])('of %j is %j', (values, widths) => {
		expect(rankingBars(values.map((value) => ({ value })))).toEqual(widths);
	});
});

describe('rankingFormat', () => {
	it.each([
		['purchased_kg', '1.250,5 kg'],
		['deposited_kg', '1.250,5 kg'],
		['purchased_amount', '1.250,50 ₺'],
		['payable', '1.250,50 ₺'],
		['receivable', '1.250,50 ₺']
	] as [RankingMetric, string][])('writes %s values as %s', (metric, text) => {
		expect(rankingFormat(metric)(1250.5)).toBe(text);
	});
});
