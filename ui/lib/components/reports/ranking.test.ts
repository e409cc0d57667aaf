import { describe, expect, it } from 'vitest';
import type { RankingMetric } from '$lib/api';
import { rankingFormat } from './ranking';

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
