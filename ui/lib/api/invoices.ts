import type { IsoDate } from '$lib/format';
import type { LedgerEntry, Version } from '$lib/ledger/records';
import { apiRequest } from './client';
import type { Page } from './page';
import { asObject, asPage } from './parse';

export interface Invoice {
	id: string;
	version: Version;
	invoiceNo: string;
	invoiceDate: IsoDate;
	buyerId: string;
	buyerName?: string | null;
	/** Percent. */
	vatRate: number;
	/** Sum of the sales' amounts. */
	netAmount: number;
	vatAmount: number;
	totalAmount: number;
	notes?: string | null;
	/** The invoice's sales; only in the single-invoice answer. */
	sales?: LedgerEntry[];
}

export interface InvoiceBody {
	buyerId: string;
	invoiceNo: string;
	invoiceDate: IsoDate;
	/** In the order the panel lists them. */
	saleIds: string[];
	vatRate: number;
	notes: string | null;
}

export interface InvoiceQuery {
	buyerId?: string | null;
	page?: number | null;
	size?: number | null;
}

const base = '/api/v1/invoices';

export const invoices = {
	/** Items come without `sales`. */
	list: async (query: InvoiceQuery = {}): Promise<Page<Invoice>> =>
		asPage('invoices', (await apiRequest('GET', base, { query })).data),
	get: async (id: string): Promise<Invoice> =>
		asObject('invoice', (await apiRequest('GET', `${base}/${id}`)).data),
	issue: async (body: InvoiceBody): Promise<Invoice> =>
		asObject('invoice', (await apiRequest('POST', base, { body })).data),
	remove: async (id: string, version: Version): Promise<void> => {
		await apiRequest('DELETE', `${base}/${id}`, { ifMatch: version });
	}
};
