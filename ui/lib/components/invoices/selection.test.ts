import { describe, expect, it } from 'vitest';
import type { StatementLine } from '$lib/ledger';
import { includedSales, selectAllState, selectionText, uninvoicedSales } from './selection';

const line = (
	id: string,
	type: StatementLine['type'],
	invoiceId?: string | null
): StatementLine => ({
	id,
	type,
	entryDate: '2026-12-01',
	runningBalance: 0,
	invoiceId
});

describe('un-invoiced sales', () => {
	it('keeps the sales without an invoice, in the statement order', () => {
		const lines = [
			line('s3', 'sale'),
			line('c1', 'collection'),
			line('s1', 'sale', 'inv-1'),
			line('i1', 'invoice'),
			line('s2', 'sale', null),
			line('p1', 'purchase')
		];
		expect(uninvoicedSales(lines).map((l) => l.id)).toEqual(['s3', 's2']);
	});

	it('includes every sale not left out, new ones too', () => {
		const sales = [line('a', 'sale'), line('b', 'sale'), line('c', 'sale')];
		const excluded = new Set(['b', 'gone']);
		expect(includedSales(sales, excluded).map((s) => s.id)).toEqual(['a', 'c']);
		expect(includedSales([...sales, line('d', 'sale')], excluded).map((s) => s.id)).toEqual([
			'a',
			'c',
			'd'
		]);
	});

	it.each([
		[3, 3, { checked: true, indeterminate: false }, '3 / 3 seçili'],
		[2, 3, { checked: false, indeterminate: true }, '2 / 3 seçili'],
		[0, 3, { checked: false, indeterminate: false }, '0 / 3 seçili'],
		[0, 0, { checked: false, indeterminate: false }, '']
	])('%i of %i: box %j, text %j', (included, all, box, text) => {
		expect(selectAllState(included, all)).toEqual(box);
		expect(selectionText(included, all)).toBe(text);
	});
});
