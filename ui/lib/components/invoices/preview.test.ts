import { describe, expect, it } from 'vitest';
import { formatMoney } from '$lib/format';
import { invoicePreview } from './preview';

const shown = (p: ReturnType<typeof invoicePreview>) => [
	formatMoney(p.net),
	formatMoney(p.vat),
	formatMoney(p.total)
];

describe('invoice preview', () => {
	it.each([
		// 12,3455 rounds half up to 12,35.
		[[1000, 234.55], 1, ['1.234,55 ₺', '12,35 ₺', '1.246,90 ₺']],
		// Exactly half a kuruş goes up: 0,50 × 1% = 0,005.
		[[0.5], 1, ['0,50 ₺', '0,01 ₺', '0,51 ₺']],
		// Just under half a kuruş goes down: 0,49 × 1% = 0,0049.
		[[0.49], 1, ['0,49 ₺', '0 ₺', '0,49 ₺']],
		// Float sums would give 0,30000000000000004.
		[[0.1, 0.2], 20, ['0,30 ₺', '0,06 ₺', '0,36 ₺']],
		// A whole-lira total has no decimals.
		[[1000, 250], 0, ['1.250 ₺', '0 ₺', '1.250 ₺']],
		[[1000, 250.5], 0, ['1.250,50 ₺', '0 ₺', '1.250,50 ₺']],
		// A missing amount counts 0.
		[[1000, null, undefined], 20, ['1.000 ₺', '200 ₺', '1.200 ₺']],
		// A fractional rate: 333,33 × 18,5% = 61,66605.
		[[333.33], 18.5, ['333,33 ₺', '61,67 ₺', '395 ₺']],
		[[], 20, ['0 ₺', '0 ₺', '0 ₺']]
	])('%j at %s%% shows %j', (amounts, rate, expected) => {
		expect(shown(invoicePreview(amounts, rate))).toEqual(expected);
	});

	it.each([null, undefined])('without a rate (%s) shows only the net', (rate) => {
		expect(invoicePreview([1000, 234.55], rate)).toEqual({ net: 1234.55, vat: null, total: null });
		expect(shown(invoicePreview([1000, 234.55], rate))).toEqual(['1.234,55 ₺', '—', '—']);
	});

	it('rounds a negative half up, not away from zero', () => {
		// -0,50 × 1% = -0,005 → -0,00, the way the server rounds.
		expect(invoicePreview([-0.5], 1)).toMatchObject({ vat: 0, total: -0.5 });
	});
});
