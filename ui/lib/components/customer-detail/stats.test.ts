import { describe, expect, it } from 'vitest';
import type { Counterparty, StatementLine } from '$lib/ledger';
import { customerStats, deleteCustomerText } from './stats';

const customer = (extra: Partial<Counterparty> = {}): Counterparty => ({
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: [],
	...extra
});
const line = (type: StatementLine['type'], extra: Partial<StatementLine> = {}): StatementLine => ({
	id: `${type}-${Math.random()}`,
	type,
	entryDate: '2025-12-01',
	runningBalance: 0,
	...extra
});
const cells = (c: Counterparty, lines: StatementLine[]) =>
	customerStats(c, lines).map((s) => [s.label, s.value, s.hint]);

describe('customer stats', () => {
	it('shows a grower who owes us nuts, and what we bought', () => {
		const lines = [
			line('deposit', { payableWeightKg: 100 }),
			line('purchase', { payableWeightKg: 100.1, amount: 14514.5 }),
			line('purchase', { payableWeightKg: 49.9, amount: 7235.5 }),
			line('payout', { amount: 5000 })
		];
		expect(
			cells(
				customer({
					balance: -1250.5,
					deposits: [
						{ productId: 'p1', depositKg: -80 },
						{ productId: 'p2', depositKg: 30 }
					]
				}),
				lines
			)
		).toEqual([
			['Müşterinin bize borcu var', '1.250,50 ₺', undefined],
			['Fındık alacağımız', '50 kg', 'Getirdiğinden fazlasını aldık'],
			['Aldığımız fındık', '150 kg', '21.750 ₺']
		]);
	});

	it('shows a grower’s custody, and sales only when there are some', () => {
		const c = customer({ balance: 300, deposits: [{ productId: 'p1', depositKg: 120 }] });
		expect(cells(c, [])).toEqual([
			['Müşteriye borcumuz var', '300 ₺', undefined],
			['Emanetteki fındık', '120 kg', undefined],
			['Aldığımız fındık', '0 kg', '0 ₺']
		]);
		expect(cells(c, [line('sale', { payableWeightKg: 40, amount: 6000 })])[3]).toEqual([
			'Aldığı fındık',
			'40 kg',
			'6.000 ₺'
		]);
	});

	it('shows a buyer’s purchases and what is not invoiced yet', () => {
		const lines = [
			line('sale', { payableWeightKg: 500, amount: 72500, invoiceId: 'i1' }),
			line('invoice', { amount: 725 }),
			line('sale', { payableWeightKg: 200.5, amount: 29072.5 })
		];
		expect(cells(customer({ kind: 'company', balance: 0 }), lines)).toEqual([
			['Borç alacak yok', '0 ₺', undefined],
			['Aldığı fındık', '700,5 kg', '101.572,50 ₺'],
			['Faturalanmamış satış', '29.072,50 ₺', '200,5 kg']
		]);
		// Nothing open: no kg hint.
		expect(cells(customer({ kind: 'company' }), lines.slice(0, 2))[2]).toEqual([
			'Faturalanmamış satış',
			'0 ₺',
			undefined
		]);
	});
});

describe('customer delete text', () => {
	const plain = 'Müşteri listeden kaldırılır. Geçmiş işlemleri raporlarda kalır.';
	const warning =
		'Bu müşterinin açık hesabı ya da emaneti var. Silinse de geçmiş işlemleri raporlarda kalır, ama listede görünmez.';
	it.each([
		[{}, plain],
		[{ deposits: [{ productId: 'p1', depositKg: 0 }] }, plain],
		[{ balance: -0.5 }, warning],
		[{ deposits: [{ productId: 'p1', depositKg: -10 }] }, warning],
		// Custody in two products that cancel out is still custody.
		[
			{
				deposits: [
					{ productId: 'p1', depositKg: 10 },
					{ productId: 'p2', depositKg: -10 }
				]
			},
			warning
		]
	])('%o', (extra, text) => {
		expect(deleteCustomerText(customer(extra))).toBe(text);
	});
});
