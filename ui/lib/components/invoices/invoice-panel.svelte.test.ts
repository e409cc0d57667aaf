import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Invoice, type Product } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import type { StatementLine } from '$lib/ledger';
import InvoicePanel from './invoice-panel.svelte';

const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));

const FINDIK: Product = { id: 'p1', name: 'Fındık', version: 1, baseYieldRate: 50, vatRate: 1 };

const sale = (id: string, amount: number, extra: Partial<StatementLine> = {}): StatementLine => ({
	id,
	type: 'sale',
	entryDate: '2026-12-01',
	payableWeightKg: 10,
	unitPrice: amount / 10,
	amount,
	runningBalance: 0,
	...extra
});
const S1 = sale('s1', 1000, { voucherNo: 'F-1' });
const S2 = sale('s2', 234.55);
const S3 = sale('s3', 500);

const issued = (over: Partial<Invoice> = {}): Invoice => ({
	id: 'inv-1',
	version: 1,
	invoiceNo: 'A-1',
	invoiceDate: '2026-12-16',
	buyerId: 'b1',
	vatRate: 1,
	netAmount: 1234.55,
	vatAmount: 12.35,
	totalAmount: 1246.9,
	...over
});

const listOf = (...items: Invoice[]) =>
	json(200, { data: { items, page: 0, size: 50, totalItems: items.length, totalPages: 1 } });

type Route = (request: Recorded) => Response | undefined;

/** The buyer's invoice list is empty unless a route answers first. */
function backend(route: Route = () => undefined) {
	return fakeFetch(async (request) => route(request) ?? listOf());
}

const posts = (requests: Recorded[]) =>
	requests.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body!));
const lists = (requests: Recorded[]) =>
	requests.filter((r) => r.method === 'GET').map((r) => new URL(r.url).search);

function setup(props: { lines: StatementLine[]; products?: Product[]; buyerId?: string }) {
	const onissued = vi.fn();
	const result = render(InvoicePanel, {
		props: { buyerId: 'b1', products: [FINDIK], onissued, ...props }
	});
	return { ...result, onissued, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const issueButton = () => screen.getByRole('button', { name: 'Faturayı kes' });
const rowBoxes = () => screen.getAllByRole('checkbox', { name: 'Faturaya ekle' });
const selection = () => screen.getByTestId('invoice-selection').textContent?.trim();
const preview = () =>
	screen.getByTestId('invoice-preview').textContent?.replace(/\s+/g, ' ').trim();
const errorLine = () => screen.queryByTestId('invoice-error')?.textContent?.trim() ?? null;

describe('invoice panel', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
		goto.mockClear();
	});

	it('issues over the ticked sales, then forgets the exclusions and keeps date and rate', async () => {
		const { requests } = backend((r) =>
			r.method === 'POST' ? json(201, { data: issued({ totalAmount: 1250 }) }) : undefined
		);
		const success = vi.spyOn(toast, 'success');
		const lines = [S1, sale('x', 99, { invoiceId: 'old' }), S2, S3];
		const { user, onissued, rerender } = setup({ lines });

		expect(selection()).toBe('3 / 3 seçili');
		// A click anywhere on the row toggles its sale.
		await user.click(screen.getAllByTestId('uninvoiced-sale')[2]);
		expect(selection()).toBe('2 / 3 seçili');
		expect(rowBoxes().map((b) => b.getAttribute('aria-checked'))).toEqual([
			'true',
			'true',
			'false'
		]);
		expect(screen.getByRole('checkbox', { name: 'Tümünü seç' })).toHaveAttribute(
			'aria-checked',
			'mixed'
		);
		expect(preview()).toBe('Net 1.234,55 ₺ KDV 12,35 ₺ Toplam 1.246,90 ₺');

		await user.type(field('Fatura no'), ' A-1 ');
		await user.type(field('Not'), 'Ekim teslimi');
		await user.click(issueButton());

		await waitFor(() => expect(onissued).toHaveBeenCalledOnce());
		expect(posts(requests)).toEqual([
			{
				buyerId: 'b1',
				invoiceNo: 'A-1',
				invoiceDate: '2026-12-16',
				saleIds: ['s1', 's2'],
				vatRate: 1,
				notes: 'Ekim teslimi'
			}
		]);
		expect(success).toHaveBeenCalledWith('A-1 numaralı fatura kesildi: 1.250 ₺.');
		expect(field('Fatura no').value).toBe('');
		expect(field('Not').value).toBe('');
		expect(field('KDV').value).toBe('1');
		// The list was asked for on opening and again after the issue.
		await waitFor(() => expect(lists(requests)).toHaveLength(2));
		expect(lists(requests)[1]).toBe('?buyerId=b1&page=0&size=50');

		// The reloaded statement keeps only the unticked sale, which is ticked again.
		await rerender({
			lines: [{ ...S1, invoiceId: 'inv-1' }, { ...S2, invoiceId: 'inv-1' }, S3]
		});
		expect(screen.getAllByTestId('uninvoiced-sale')).toHaveLength(1);
		expect(selection()).toBe('1 / 1 seçili');
		expect(rowBoxes()[0]).toHaveAttribute('aria-checked', 'true');
	});

	it('stays busy until the page has reloaded the statement', async () => {
		const { requests } = backend((r) =>
			r.method === 'POST' ? json(201, { data: issued() }) : undefined
		);
		let reloaded = () => {};
		const onissued = vi.fn(() => new Promise<void>((resolve) => (reloaded = resolve)));
		render(InvoicePanel, { props: { buyerId: 'b1', lines: [S1], products: [FINDIK], onissued } });
		const user = userEvent.setup();
		await user.type(field('Fatura no'), 'A-1');
		await user.click(issueButton());
		await waitFor(() => expect(onissued).toHaveBeenCalledOnce());

		// The old lines are still shown: issuing them again must not be possible yet.
		expect(issueButton()).toBeDisabled();
		await user.click(issueButton());
		reloaded();
		await waitFor(() => expect(issueButton()).toBeEnabled());
		expect(posts(requests)).toHaveLength(1);
	});

	it('disables the button once every sale is unticked, and "Tümünü seç" brings them back', async () => {
		backend();
		const { user } = setup({ lines: [S1, S2] });
		const all = screen.getByRole('checkbox', { name: 'Tümünü seç' });
		expect(all).toHaveAttribute('aria-checked', 'true');
		expect(issueButton()).toBeEnabled();

		await user.click(all);
		expect(selection()).toBe('0 / 2 seçili');
		expect(issueButton()).toBeDisabled();
		expect(preview()).toBe('Net 0 ₺ KDV 0 ₺ Toplam 0 ₺');

		// A row's own box toggles once, not twice.
		await user.click(rowBoxes()[1]);
		expect(selection()).toBe('1 / 2 seçili');
		await user.click(all);
		expect(selection()).toBe('2 / 2 seçili');
	});

	it('marks a blank number and an empty rate and sends nothing', async () => {
		const { requests } = backend();
		const { user } = setup({ lines: [S1], products: [{ ...FINDIK, vatRate: null }] });
		expect(field('KDV').value).toBe('');
		expect(preview()).toBe('Net 1.000 ₺ KDV — Toplam —');

		await user.click(issueButton());
		expect(errorLine()).toBe('Fatura numarasını yazın.');
		expect(field('Fatura no')).toHaveAttribute('aria-invalid', 'true');
		expect(field('KDV')).toHaveAttribute('aria-invalid', 'true');

		await user.type(field('Fatura no'), 'A-1');
		await user.click(issueButton());
		expect(errorLine()).toBe('KDV oranını yazın.');
		expect(field('Fatura no')).not.toHaveAttribute('aria-invalid');
		expect(posts(requests)).toEqual([]);
	});

	it('marks "Fatura no" for a number in use and keeps every value', async () => {
		backend((r) =>
			r.method === 'POST'
				? json(409, {
						error: {
							key: 'INVOICE_NO_TAKEN',
							message: 'The invoice number is taken',
							details: [{ field: 'invoiceNo', message: 'The invoice number is taken' }]
						}
					})
				: undefined
		);
		const error = vi.spyOn(toast, 'error');
		const { user, onissued } = setup({ lines: [S1, S2, S3] });
		await user.click(screen.getAllByTestId('uninvoiced-sale')[0]);
		await user.type(field('Fatura no'), 'A-1');
		await user.click(issueButton());

		await waitFor(() => expect(errorLine()).toBe('Bu fatura numarası zaten kullanılmış.'));
		expect(field('Fatura no')).toHaveAttribute('aria-invalid', 'true');
		expect(field('KDV')).not.toHaveAttribute('aria-invalid');
		expect(field('Fatura no').value).toBe('A-1');
		expect(selection()).toBe('2 / 3 seçili');
		expect(issueButton()).toBeEnabled();
		expect(onissued).not.toHaveBeenCalled();
		expect(error).not.toHaveBeenCalled();
	});

	it('offers no form without an un-invoiced sale', async () => {
		backend();
		setup({ lines: [sale('s1', 100, { invoiceId: 'inv-1' })] });
		expect(
			screen.getByText(
				'Faturalanacak satış yok. Satışlar, fındığı satılan müşterinin sayfasında “Fındık satışı” sekmesinden bu alıcı seçilerek girilir.'
			)
		).toBeInTheDocument();
		expect(selection()).toBe('');
		expect(screen.queryByRole('button', { name: 'Faturayı kes' })).toBeNull();
		expect(await screen.findByText('Bu alıcıya henüz fatura kesilmedi.')).toBeInTheDocument();
	});

	it('lists the issued invoices and opens one on a click or by Enter', async () => {
		backend(() => listOf(issued({ notes: 'Ekim' }), issued({ id: 'inv-2', invoiceNo: 'A-2' })));
		const { user } = setup({ lines: [] });
		const rows = await screen.findAllByTestId('issued-invoice');
		expect(rows.map((r) => r.textContent?.replace(/\s+/g, ' ').trim())).toEqual([
			'16.12.2026 A-1 1.234,55 ₺ 12,35 ₺ %1 1.246,90 ₺ Ekim',
			'16.12.2026 A-2 1.234,55 ₺ 12,35 ₺ %1 1.246,90 ₺'
		]);
		await user.click(within(rows[1]).getByText('A-2'));
		expect(goto).toHaveBeenCalledWith('/invoices/inv-2');
		rows[0].focus();
		await user.keyboard('{Enter}');
		expect(goto).toHaveBeenLastCalledWith('/invoices/inv-1');
	});

	it('shows a failed list in its place and asks again for another buyer', async () => {
		const { requests } = backend((r) =>
			new URL(r.url).searchParams.get('buyerId') === 'b1'
				? json(503, { error: { key: 'INTERNAL_ERROR', message: 'x' } })
				: undefined
		);
		const { rerender } = setup({ lines: [] });
		expect(
			await screen.findByText('Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.')
		).toBeInTheDocument();
		await rerender({ buyerId: 'b2' });
		expect(await screen.findByText('Bu alıcıya henüz fatura kesilmedi.')).toBeInTheDocument();
		expect(lists(requests).map((q) => new URLSearchParams(q).get('buyerId'))).toEqual(['b1', 'b2']);
	});
});
