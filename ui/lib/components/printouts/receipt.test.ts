import { describe, expect, it } from 'vitest';
import type { LedgerEntry } from '$lib/ledger';
import {
	chooseReceiptPaper,
	hasReceipt,
	receiptLines,
	receiptNumber,
	receiptPaper,
	standingLines
} from './receipt';

const entry = (over: Partial<LedgerEntry>): LedgerEntry => ({
	id: '41',
	type: 'deposit',
	version: 1,
	entryDate: '2026-09-01',
	...over
});
const TOMBUL = { name: 'Tombul', baseYieldRate: 50 };
const text = (lines: { label: string; value: string }[]) =>
	lines.map((l) => `${l.label}: ${l.value}`);

describe('receiptLines', () => {
	it('prints a deposit’s weighing without price or amount', () => {
		const lines = receiptLines(
			entry({ grossWeightKg: 1000, yieldRate: 52, payableWeightKg: 1040 }),
			TOMBUL
		);
		expect(text(lines)).toEqual([
			'Ürün: Tombul',
			'Brüt kilo: 1.000 kg',
			'Randıman: 52',
			'Baz randıman: 50',
			'Esas kilo: 1.040 kg'
		]);
	});

	it('prints a sale with its price and amount, the base yield as recorded', () => {
		const lines = receiptLines(
			entry({
				type: 'sale',
				grossWeightKg: 500,
				yieldRate: 48,
				baseYieldRate: 51,
				payableWeightKg: 470.59,
				unitPrice: 120.5,
				amount: 56706.1
			}),
			TOMBUL
		);
		expect(text(lines)).toEqual([
			'Ürün: Tombul',
			'Brüt kilo: 500 kg',
			'Randıman: 48',
			'Baz randıman: 51',
			'Esas kilo: 470,59 kg',
			'Birim fiyat: 120,50 ₺/kg',
			'Tutar: 56.706,10 ₺'
		]);
		expect(lines.filter((l) => l.strong).map((l) => l.label)).toEqual(['Tutar']);
	});

	it('prints a purchase from custody without weighing lines', () => {
		const lines = receiptLines(
			entry({ type: 'purchase', payableWeightKg: 200, unitPrice: 100, amount: 20000 }),
			TOMBUL
		);
		expect(text(lines)).toEqual([
			'Ürün: Tombul',
			'Esas kilo: 200 kg',
			'Birim fiyat: 100,00 ₺/kg',
			'Tutar: 20.000 ₺'
		]);
	});

	it('never prints tax lines', () => {
		const lines = receiptLines(entry({ type: 'sale', amount: 100, unitPrice: 1 }), TOMBUL);
		expect(lines.map((l) => l.label).join(' ')).not.toMatch(/KDV|Stopaj|Vergi/i);
	});
});

describe('receipt facts', () => {
	it('numbers the receipt by its voucher, else by the entry', () => {
		expect(receiptNumber({ id: '41', voucherNo: ' F-7 ' })).toBe('F-7');
		expect(receiptNumber({ id: '41', voucherNo: '  ' })).toBe('41');
		expect(receiptNumber({ id: '41', voucherNo: null })).toBe('41');
	});

	it('has receipts for what goes over the scale only', () => {
		expect(
			['deposit', 'purchase', 'sale', 'payout', 'collection', 'invoice'].filter((k) =>
				hasReceipt(k as never)
			)
		).toEqual(['deposit', 'purchase', 'sale']);
	});

	it('tells the standing after the entry', () => {
		expect(text(standingLines({ custodyKg: 840, balance: -2500 }))).toEqual([
			'Emanet: 840 kg',
			'Bakiye: Alacağımız 2.500 ₺'
		]);
	});
});

describe('receipt paper', () => {
	const storage = () => {
		const items = new Map<string, string>();
		return {
			getItem: (k: string) => items.get(k) ?? null,
			setItem: (k: string, v: string) => void items.set(k, v)
		};
	};

	it('is A5 until the machine chooses the roll, and keeps the choice', () => {
		const s = storage();
		expect(receiptPaper(s)).toBe('a5');
		chooseReceiptPaper('roll80', s);
		expect(receiptPaper(s)).toBe('roll80');
	});

	it('falls back to A5 on a value it does not know', () => {
		const s = storage();
		s.setItem('ledgora.receiptPaper', 'a3');
		expect(receiptPaper(s)).toBe('a5');
	});
});
