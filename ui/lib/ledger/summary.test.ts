import { describe, expect, it } from 'vitest';
import type { LedgerEntry } from './records';
import { custodyText, entrySummary } from './summary';

const entry = (fields: Partial<LedgerEntry>) => ({ type: 'deposit', ...fields }) as LedgerEntry;

describe('entrySummary', () => {
	it.each([
		[
			'deposit with a yield',
			{ type: 'deposit', grossWeightKg: 1000, yieldRate: 52, payableWeightKg: 1040 },
			'1.000 kg · randıman 52 → 1.040 kg'
		],
		[
			'deposit without a yield',
			{ type: 'deposit', grossWeightKg: 1250.5, yieldRate: null },
			'1.250,5 kg · randımansız'
		],
		[
			'purchase',
			{ type: 'purchase', payableWeightKg: 500, unitPrice: 145, amount: 72500 },
			'500 kg × 145,00 ₺/kg = 72.500 ₺'
		],
		[
			'sale with a yield',
			{
				type: 'sale',
				grossWeightKg: 1000,
				yieldRate: 48.5,
				payableWeightKg: 970,
				unitPrice: 150.5,
				amount: 145985
			},
			'1.000 kg · randıman 48,5 → 970 kg × 150,50 ₺/kg = 145.985 ₺'
		],
		[
			'sale without a yield',
			{ type: 'sale', grossWeightKg: 200, payableWeightKg: 200, unitPrice: 150, amount: 30000.5 },
			'200 kg × 150,00 ₺/kg = 30.000,50 ₺'
		],
		[
			'invoice line',
			{ type: 'invoice', voucherNo: 'A-17', unitPrice: 1, amount: 1452.3 },
			'Fatura A-17 · KDV %1 = 1.452,30 ₺'
		],
		[
			'invoice line without a number',
			{ type: 'invoice', unitPrice: 20, amount: 100 },
			'Fatura  · KDV %20 = 100 ₺'
		],
		['payout', { type: 'payout', amount: 5000 }, '5.000 ₺'],
		['collection', { type: 'collection', amount: 99.9 }, '99,90 ₺'],
		['purchase with missing figures', { type: 'purchase' }, '— × — = —']
	] as const)('%s', (_, fields, expected) => {
		expect(entrySummary(entry(fields))).toBe(expected);
	});
});

describe('custodyText', () => {
	it.each([
		[500, 'Emanette 500 kg'],
		[0, 'Emanette 0 kg'],
		[-50, 'Fındık alacağımız 50 kg'],
		[-1250.5, 'Fındık alacağımız 1.250,5 kg']
	])('%o kg → %o', (kg, expected) => {
		expect(custodyText(kg)).toBe(expected);
	});
});
