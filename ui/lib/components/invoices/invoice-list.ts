// Shared by the invoice lists: page sizes, addresses, footer figures.

import type { Invoice } from '$lib/api';
import { addExact } from '$lib/ledger';

/** Invoices per page on the invoices page. */
export const INVOICE_PAGE_SIZE = 50;
/** How many of a buyer's invoices the panel lists. */
export const BUYER_INVOICES_SIZE = 50;

export function invoicePath(id: string): string {
	return `/invoices/${encodeURIComponent(id)}`;
}

/** The buyer's page on a tab: `invoices` (the panel) or `sale` (the sales). */
export function buyerPath(buyerId: string, tab: 'invoices' | 'sale'): string {
	return `/customers/${encodeURIComponent(buyerId)}?tab=${tab}`;
}

/** "{totalItems} fatura", with " (bu sayfa)" when the list spans pages. */
export function invoiceCountText(totalItems: number, totalPages: number): string {
	return `${totalItems} fatura${totalPages > 1 ? ' (bu sayfa)' : ''}`;
}

/** Exact sums of the invoices given. */
export function invoiceSums(items: readonly Invoice[]): {
	net: number;
	vat: number;
	total: number;
} {
	return {
		net: addExact(...items.map((i) => i.netAmount)),
		vat: addExact(...items.map((i) => i.vatAmount)),
		total: addExact(...items.map((i) => i.totalAmount))
	};
}
