import { describe, expect, it } from 'vitest';
import type { LedgerEntry } from '$lib/ledger';
import { hasCustomer, journalCells } from './cells';

const base: LedgerEntry = { id: 'e1', type: 'deposit', version: 1, entryDate: '2026-12-15' };

describe('journal cells', () => {
	it('formats every figure of a weighed entry', () => {
		expect(
			journalCells({
				...base,
				type: 'purchase',
				grossWeightKg: 1250.5,
				yieldRate: 52.25,
				payableWeightKg: 1306.77,
				unitPrice: 42,
				amount: 54884.34,
				voucherNo: ' 12 ',
				notes: 'Tombul'
			})
		).toEqual({
			date: '15.12.2026',
			kg: '1.250,5 kg',
			yieldRate: '52,25',
			payableKg: '1.306,77 kg',
			price: '42,00 ₺/kg',
			amount: '54.884,34 ₺',
			detail: 'Fiş 12 · Tombul'
		});
	});

	it.each([
		[
			'a payout has no weight',
			{
				type: 'payout',
				grossWeightKg: 0,
				yieldRate: null,
				payableWeightKg: 0,
				unitPrice: 0,
				amount: 1500
			},
			{ kg: '', yieldRate: '', payableKg: '', price: '', amount: '1.500 ₺' }
		],
		[
			'a deposit has no price',
			{ grossWeightKg: 300, yieldRate: 0, payableWeightKg: null, amount: 0 },
			{ kg: '300 kg', yieldRate: '', payableKg: '', price: '', amount: '' }
		]
	] as [string, Partial<LedgerEntry>, object][])(
		'%s: zero and missing cells stay empty',
		(_, entry, cells) => {
			expect(journalCells({ ...base, ...entry })).toMatchObject(cells);
		}
	);

	it.each([
		[{ voucherNo: 'A-1', notes: null }, 'Fiş A-1'],
		[{ voucherNo: null, notes: 'Nakit' }, 'Nakit'],
		[{ voucherNo: '  ', notes: '' }, '']
	])('voucher and notes %o read %o', (extra, detail) => {
		expect(journalCells({ ...base, ...extra }).detail).toBe(detail);
	});

	it.each([
		[{ counterpartyId: 'c1' }, true],
		[{ type: 'sale', counterpartyId: null }, false],
		[{ type: 'sale' }, false]
	] as [Partial<LedgerEntry>, boolean][])('%o has a customer page: %o', (extra, has) => {
		expect(hasCustomer({ ...base, ...extra })).toBe(has);
	});
});
