import { describe, expect, it } from 'vitest';
import type { Invoice } from '$lib/api';
import { buyerPath, invoiceCountText, invoicePath, invoiceSums } from './invoice-list';

const invoice = (netAmount: number, vatAmount: number, totalAmount: number) =>
	({ netAmount, vatAmount, totalAmount }) as Invoice;

describe('invoice lists', () => {
	it.each([
		[0, 0, '0 fatura'],
		[3, 1, '3 fatura'],
		[120, 3, '120 fatura (bu sayfa)']
	])('%i invoices on %i pages: %j', (items, pages, text) => {
		expect(invoiceCountText(items, pages)).toBe(text);
	});

	it('sums exactly', () => {
		expect(invoiceSums([invoice(0.1, 0.01, 0.11), invoice(0.2, 0.02, 0.22)])).toEqual({
			net: 0.3,
			vat: 0.03,
			total: 0.33
		});
		expect(invoiceSums([])).toEqual({ net: 0, vat: 0, total: 0 });
	});

	it('builds addresses with the id as one path segment', () => {
		expect(invoicePath('42')).toBe('/invoices/42');
		expect(buyerPath('b1', 'invoices')).toBe('/customers/b1?tab=invoices');
		expect(buyerPath('a/b?c', 'sale')).toBe('/customers/a%2Fb%3Fc?tab=sale');
	});
});
