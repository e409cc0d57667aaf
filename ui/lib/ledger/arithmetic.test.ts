import { describe, expect, it } from 'vitest';
import {
	availableCustody,
	balanceAfter,
	effectiveBaseYield,
	entryAmount,
	payableWeight,
	purchaseExcess,
	totalCustody,
	yieldAdjustment,
	yieldExplanation
} from './arithmetic';

describe('payableWeight', () => {
	it.each([
		// gross, yield, base, payable
		[1000, 52, 50, 1040],
		[333.33, 48.5, 50, 323.33],
		[1000, null, 50, 1000],
		[1000, 0, 50, 1000],
		[1000, 50, 50, 1000],
		[1000.005, null, 50, 1000.005],
		[100, 33.33, 48, 69.44],
		[1, 50.01, 50, 1],
		[0.01, 75, 50, 0.02],
		// Products far beyond 2^53 in hundredths stay exact.
		[99999999.99, 99.99, 0.01, 999899999900.01],
		[0.001, 52, 50, 0],
		[1000, -5, 50, 0],
		[1000, 52, 0, 0]
	])('%o kg at %o over %o → %o kg', (gross, yieldRate, base, expected) => {
		expect(payableWeight(gross, yieldRate, base)).toBe(expected);
	});

	it.each([0, -5, null, undefined])('has no value for gross %o', (gross) => {
		expect(payableWeight(gross, 52, 50)).toBeNull();
	});
});

describe('effectiveBaseYield', () => {
	it.each([
		[48, 52, 48],
		[null, 52, 52],
		[undefined, null, 50],
		[null, undefined, 50]
	])('entry %o, product %o → %o', (entry, product, expected) => {
		expect(effectiveBaseYield(entry, product)).toBe(expected);
	});
});

describe('entryAmount', () => {
	it.each([
		[1.5, 0.33, 0.5],
		[1040, 145.5, 151320],
		[0.01, 0.49, 0],
		[0.01, 0.5, 0.01],
		[323.33, 147.25, 47610.34],
		[0, 145, 0],
		[500, 0, 0],
		[-1, 145, 0],
		[null, 145, 0],
		[500, undefined, 0]
	])('%o kg × %o ₺/kg → %o ₺', (weight, price, expected) => {
		expect(entryAmount(weight, price)).toBe(expected);
	});
});

describe('yieldAdjustment', () => {
	it.each([
		[1000, 1040, 40],
		[333.33, 323.33, -10],
		[0.3, 0.1, -0.2],
		[1000, null, null],
		[null, 5, null]
	])('gross %o, payable %o → %o', (gross, payable, expected) => {
		expect(yieldAdjustment(gross, payable)).toBe(expected);
	});
});

describe('yieldExplanation', () => {
	it.each([
		[1000, 52, 50, '(52 \u2212 50) × %2 × 1.000 kg = +40 kg'],
		[333.33, 48.5, 50, '(48,5 \u2212 50) × %2 × 333,33 kg = \u221210 kg'],
		[1000, 50, 50, '(50 \u2212 50) × %2 × 1.000 kg = 0 kg'],
		[1000, 52, 48, '1.000 kg × 52 ÷ 48'],
		[1250.5, 51.25, 52.5, '1.250,5 kg × 51,25 ÷ 52,5'],
		[1000, null, 50, null],
		[1000, 0, 50, null],
		[0, 52, 50, null]
	])('%o kg at %o over %o → %o', (gross, yieldRate, base, expected) => {
		expect(yieldExplanation(gross, yieldRate, base)).toBe(expected);
	});
});

describe('custody', () => {
	const customer = {
		deposits: [
			{ productId: 'p1', depositKg: 0.1 },
			{ productId: 'p2', depositKg: 0.2 },
			{ productId: 'p3', depositKg: -100 }
		]
	};

	it('totals custody over products exactly', () => {
		expect(totalCustody(customer)).toBe(-99.7);
		expect(totalCustody({ deposits: [] })).toBe(0);
	});

	it.each([
		['no customer', null, 'p1', null, null],
		['no product', customer, null, null, null],
		['listed product', customer, 'p2', null, 0.2],
		['unlisted product', customer, 'p9', null, 0],
		['negative custody', customer, 'p3', null, -100],
		[
			'editing adds the purchase back',
			{ deposits: [{ productId: 'p1', depositKg: 0 }] },
			'p1',
			{ payableWeightKg: 500 },
			500
		],
		['editing with exact sum', customer, 'p1', { payableWeightKg: 0.2 }, 0.3]
	] as const)('%s', (_, who, product, editing, expected) => {
		expect(availableCustody(who, product, editing)).toBe(expected);
	});
});

describe('purchaseExcess', () => {
	it.each([
		[600, 500, 100],
		[400, 500, 0],
		[100, -100, 100],
		[100.3, 100.1, 0.2],
		[0, 500, 0],
		[null, 500, 0],
		[600, null, 0]
	])('%o kg against %o kg custody → %o', (weight, available, expected) => {
		expect(purchaseExcess(weight, available)).toBe(expected);
	});
});

describe('balanceAfter', () => {
	it.each([
		[300, 100, 'payout', 200],
		[300, 100, 'collection', 400],
		[0.3, 0.1, 'payout', 0.2],
		[-1250.5, 0.5, 'collection', -1250],
		[null, 50, 'payout', -50],
		[100, null, 'collection', 100]
	] as const)('%o after %o (%s) → %o', (balance, amount, kind, expected) => {
		expect(balanceAfter(balance, amount, kind)).toBe(expected);
	});
});
