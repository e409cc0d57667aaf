import { describe, expect, it } from 'vitest';
import type { Product } from '$lib/api';
import { previewEntry, type EntryFormValues } from '$lib/components/entry/entry-form';
import type { Counterparty, RecordableKind } from '$lib/ledger';
import {
	depositPayableText,
	firstError,
	followMarketPrice,
	marketPriceOf,
	purchaseCustodyText,
	quickNotice,
	quickValues,
	saleBlockText
} from './quick-entry';

const BUYER: Counterparty = {
	id: 'c1',
	version: 1,
	kind: 'company',
	displayName: 'Yeşil Çiftlik Gıda',
	balance: 0,
	deposits: []
};

const values = (extra: Partial<EntryFormValues>): EntryFormValues => ({
	...quickValues('sale', BUYER, null, '2025-12-15'),
	...extra
});

function preview(
	kind: RecordableKind,
	v: Partial<EntryFormValues>,
	context: { stock?: number | null; custody?: number | null } = {}
) {
	return previewEntry(kind, values(v), {
		baseYield: 50,
		buyAtOnce: false,
		availableCustody: context.custody ?? null,
		stock: context.stock ?? null,
		editing: null
	});
}

describe('quick entry values', () => {
	it.each([
		['purchase', 145, null],
		['sale', 145, BUYER],
		['deposit', null, null],
		['payout', null, null]
	] as const)('a %s starts at price %o with buyer %o', (kind, price, buyer) => {
		const v = quickValues(kind, BUYER, 145, '2025-12-15');
		expect([v.entryDate, v.unitPrice, v.buyer]).toEqual(['2025-12-15', price, buyer]);
	});

	it('reads the market price of the product', () => {
		const product: Product = { id: 'p1', name: 'Fındık', version: 1 };
		expect(marketPriceOf(product)).toBeNull();
		expect(
			marketPriceOf({ ...product, currentPrice: { id: 'm', unitPrice: 150, effectiveAt: '' } })
		).toBe(150);
		expect(marketPriceOf(null)).toBeNull();
	});

	it.each([
		['an untouched price follows', 'purchase', 145, 145, 150, 150],
		['an empty price follows', 'sale', null, 145, 150, 150],
		['a typed price stays', 'purchase', 142.5, 145, 150, 142.5],
		['a price may follow to none', 'sale', 145, 145, null, null],
		['kinds without a price keep none', 'payout', null, 145, 150, null]
	] as const)('%s', (_, kind, price, previous, next, result) => {
		expect(followMarketPrice(kind, price, previous, next)).toBe(result);
	});
});

describe('quick entry notice', () => {
	it.each([
		[100, 150, '-50 kg'],
		[-20, 10, '-30 kg']
	])('a sale with %i kg in stock and a payable of %i warns with %s', (stock, kg, after) => {
		expect(quickNotice('sale', null, preview('sale', { grossWeightKg: kg }, { stock }))).toEqual({
			tone: 'warning',
			text: `Depoda bu kadar fındık yok: satıştan sonra depo ${after} görünecek. Satış yine de kaydedilir.`
		});
	});

	it.each([
		['stock enough', { grossWeightKg: 100 }, 100],
		['stock unknown', { grossWeightKg: 100 }, null],
		['no weight yet', {}, 10]
	])('a sale with %s warns of nothing', (_, v, stock) => {
		expect(quickNotice('sale', null, preview('sale', v, { stock }))).toBeNull();
	});

	it('warns of a purchase beyond custody', () => {
		const p = preview('purchase', { payableWeightKg: 700 }, { custody: 500 });
		expect(quickNotice('purchase', null, p)?.text).toBe(
			'200 kg emanetten fazla alınıyor: müşterinin bize 200 kg fındık borcu olur, getirdiğinde emanetten düşer.'
		);
		expect(
			quickNotice('purchase', null, preview('purchase', { payableWeightKg: 500 }, { custody: 500 }))
		).toBeNull();
	});

	it('puts the banner before any warning', () => {
		const p = preview('sale', { grossWeightKg: 150 }, { stock: 100 });
		expect(quickNotice('sale', 'Satış fiyatını yazın.', p)).toEqual({
			tone: 'error',
			text: 'Satış fiyatını yazın.'
		});
	});

	it('takes the first error in the order the checks ran', () => {
		expect(
			firstError({ entryDate: 'Tarihi yazın.', grossWeightKg: 'Tartılan kiloyu yazın.' })
		).toBe('Tarihi yazın.');
		expect(firstError({})).toBeNull();
	});
});

describe('quick entry readouts', () => {
	it.each([
		[{}, '—'],
		[{ grossWeightKg: 1000 }, '1.000 kg'],
		[{ grossWeightKg: 1000, yieldRate: 52 }, '1.040 kg (+40)'],
		[{ grossWeightKg: 1000, yieldRate: 48 }, '960 kg (−40)'],
		[{ grossWeightKg: 0 }, '—']
	])('a deposit of %o shows "%s"', (v, text) => {
		expect(depositPayableText(values(v), preview('deposit', v))).toBe(text);
	});

	it.each([
		[null, 'Emanette 0 kg'],
		[0, 'Emanette 0 kg'],
		[120.5, 'Emanette 120,5 kg'],
		[-50, 'Fındık alacağımız 50 kg']
	])('a purchase with custody %o reads "%s"', (custody, text) => {
		expect(purchaseCustodyText(custody)).toBe(text);
	});

	it.each([
		[null, {}, 'Depoda —', '—'],
		[200, { grossWeightKg: 100 }, 'Depoda 200 kg', '—'],
		[
			200,
			{ grossWeightKg: 100, yieldRate: 52, unitPrice: 145 },
			'Depoda 200 kg',
			'104 kg · 15.080 ₺'
		]
	])('a sale with stock %o and %o reads "%s" over "%s"', (stock, v, first, second) => {
		expect(saleBlockText(stock, preview('sale', v, { stock }))).toEqual({
			stock: first,
			figures: second
		});
	});
});
