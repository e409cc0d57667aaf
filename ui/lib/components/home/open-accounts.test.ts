import { describe, expect, it } from 'vitest';
import type { BalanceSheet, BalanceSheetLine } from '$lib/api';
import { openAccountBlocks } from './open-accounts';

const line = (id: string, amount: number): BalanceSheetLine => ({
	counterpartyId: id,
	name: `Müşteri ${id}`,
	kind: 'person',
	amount
});

describe('openAccountBlocks', () => {
	it('shows receivables first, each side with its total and first four lines', () => {
		const sheet: BalanceSheet = {
			asOf: '2026-12-16T07:45:00Z',
			money: {
				receivable: [
					line('a', 500),
					line('b', 400),
					line('c', 300),
					line('d', 200),
					line('e', 100)
				],
				payable: [],
				totalReceivable: 1500,
				totalPayable: 0
			},
			hazelnuts: []
		};
		const [receivable, payable] = openAccountBlocks(sheet);
		expect(receivable.title).toBe('Alacaklarımız');
		expect(receivable.total).toBe(1500);
		expect(receivable.lines).toEqual([
			{ counterpartyId: 'a', name: 'Müşteri a', value: 500 },
			{ counterpartyId: 'b', name: 'Müşteri b', value: 400 },
			{ counterpartyId: 'c', name: 'Müşteri c', value: 300 },
			{ counterpartyId: 'd', name: 'Müşteri d', value: 200 }
		]);
		expect(payable).toEqual({ title: 'Borçlarımız', total: 0, lines: [] });
	});
});
