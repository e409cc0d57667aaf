import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Invoice } from '$lib/api';
import { fakeFetch, json, text } from '$lib/api/fake-fetch';
import type { LedgerEntry } from '$lib/ledger';
import InvoicePage from './+page.svelte';

const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));

const sale = (id: string, over: Partial<LedgerEntry> = {}): LedgerEntry => ({
	id,
	type: 'sale',
	version: 1,
	entryDate: '2026-11-20',
	grossWeightKg: 1000,
	yieldRate: 52,
	payableWeightKg: 1040,
	unitPrice: 100,
	amount: 104000,
	voucherNo: 'F-9',
	...over
});

const INVOICE: Invoice = {
	id: 'inv-1',
	version: 'v3',
	invoiceNo: 'A-1',
	invoiceDate: '2026-12-01',
	buyerId: 'b1',
	buyerName: 'Fiskobirlik',
	vatRate: 1,
	netAmount: 104250.5,
	vatAmount: 1042.51,
	totalAmount: 105293.01,
	notes: 'Ekim teslimi',
	sales: [sale('s1'), sale('s2', { yieldRate: null, amount: 250.5, voucherNo: null })]
};

function show(invoice: Invoice = INVOICE) {
	render(InvoicePage, { props: { data: { invoice } } as never });
	return userEvent.setup();
}

const dialog = () => screen.queryByRole('alertdialog');

describe('invoice page', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
		goto.mockClear();
	});

	it('shows the head, the figures and the sales', async () => {
		const user = show();
		expect(screen.getByRole('heading', { name: 'Fatura A-1' })).toBeInTheDocument();
		expect(document.title).toBe('Fatura A-1 · Ledgora');
		expect(screen.getByRole('link', { name: 'Fiskobirlik' })).toHaveAttribute(
			'href',
			'/customers/b1?tab=invoices'
		);
		expect(screen.getByText('1 Aralık 2026')).toBeInTheDocument();
		expect(screen.getByText('Ekim teslimi')).toHaveClass('italic');
		const cells = Array.from(document.querySelectorAll('[data-slot="stat-cell"]'), (c) =>
			c.textContent?.replace(/\s+/g, ' ').trim()
		);
		expect(cells).toEqual(['Net tutar 104.250,50 ₺', 'KDV (%1) 1.042,51 ₺', 'Toplam 105.293,01 ₺']);

		const rows = screen.getAllByTestId('invoice-sale');
		expect(rows.map((r) => r.textContent?.replace(/\s+/g, ' ').trim())).toEqual([
			'20.11.2026 1.000 kg 52 1.040 kg 100,00 ₺/kg 104.000 ₺ F-9',
			'20.11.2026 1.000 kg — 1.040 kg 100,00 ₺/kg 250,50 ₺'
		]);
		await user.click(rows[1]);
		expect(goto).toHaveBeenCalledWith('/customers/b1?tab=sale');
	});

	it('names a buyer without a name "Alıcı" and lists no sales when they are absent', () => {
		show({ ...INVOICE, buyerName: null, notes: null, sales: undefined });
		expect(screen.getByRole('link', { name: 'Alıcı' })).toBeInTheDocument();
		expect(screen.queryByText('Ekim teslimi')).toBeNull();
		expect(screen.queryAllByTestId('invoice-sale')).toHaveLength(0);
	});

	it('deletes with the version and goes to the buyer’s invoices', async () => {
		const { requests } = fakeFetch(text(204, null));
		const success = vi.spyOn(toast, 'success');
		const user = show();
		await user.click(screen.getByRole('button', { name: 'Faturayı sil' }));
		const asked = dialog()!;
		expect(within(asked).getByText('A-1 numaralı fatura silinsin mi?')).toBeInTheDocument();
		expect(
			within(asked).getByText(
				'Faturadaki satışlar serbest kalır (düzenlenebilir, yeniden faturalanabilir). KDV alıcının borcundan düşer.'
			)
		).toBeInTheDocument();

		await user.click(within(asked).getByRole('button', { name: 'Faturayı sil' }));
		await waitFor(() => expect(goto).toHaveBeenCalledWith('/customers/b1?tab=invoices'));
		expect(requests).toHaveLength(1);
		expect(requests[0]).toMatchObject({
			method: 'DELETE',
			url: 'http://api.test/api/v1/invoices/inv-1'
		});
		expect(requests[0].headers['if-match']).toContain('v3');
		expect(success).toHaveBeenCalledWith('A-1 numaralı fatura silindi.');
	});

	it('keeps the dialog open and toasts the text when the delete is refused', async () => {
		fakeFetch(json(412, { error: { key: 'PRECONDITION_FAILED', message: 'stale' } }));
		const error = vi.spyOn(toast, 'error');
		const user = show();
		await user.click(screen.getByRole('button', { name: 'Faturayı sil' }));
		await user.click(within(dialog()!).getByRole('button', { name: 'Faturayı sil' }));

		await waitFor(() =>
			expect(error).toHaveBeenCalledWith(
				'Bu kayıt siz düzenlerken başka biri tarafından değiştirildi. Sayfayı yenileyip tekrar deneyin.'
			)
		);
		await waitFor(() =>
			expect(within(dialog()!).getByRole('button', { name: 'Faturayı sil' })).toBeEnabled()
		);
		expect(dialog()).toBeInTheDocument();
		expect(goto).not.toHaveBeenCalled();
	});
});
