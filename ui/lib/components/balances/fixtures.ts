// Small balance sheets for the balances tests.
import type { BalanceSheet, BalanceSheetLine, BalanceSheetProduct, Product } from '$lib/api';

export const line = (
	counterpartyId: string,
	name: string,
	amount: number,
	kind: BalanceSheetLine['kind'] = 'person'
): BalanceSheetLine => ({ counterpartyId, name, kind, amount });

/** `n` lines named "Müşteri 1" … with ids prefixed by `prefix`. */
export const lines = (prefix: string, n: number): BalanceSheetLine[] =>
	Array.from({ length: n }, (_, i) => line(`${prefix}${i + 1}`, `Müşteri ${i + 1}`, 100 * (i + 1)));

export const nutProductEntry = (
	productId: string,
	productName: string,
	extra: Partial<BalanceSheetProduct> = {}
): BalanceSheetProduct => ({
	productId,
	productName,
	receivable: [],
	payable: [],
	totalReceivableKg: 0,
	totalPayableKg: 0,
	stockKg: 0,
	...extra
});

export function sheet(extra: Partial<BalanceSheet> = {}): BalanceSheet {
	return {
		asOf: '2026-12-16T10:30:00Z',
		money: { receivable: [], payable: [], totalReceivable: 0, totalPayable: 0 },
		hazelnuts: [],
		...extra
	};
}

export const product = (id: string, name: string, baseYieldRate: number | null = 50): Product => ({
	id,
	name,
	version: 1,
	baseYieldRate
});
