import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Invoice, Page } from '$lib/api';
import InvoicesPage from './+page.svelte';

const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));
vi.mock('$app/state', () => ({ page: { url: new URL('http://app/invoices?page=2') } }));

const invoice = (n: number, over: Partial<Invoice> = {}): Invoice => ({
	id: `inv-${n}`,
	version: 1,
	invoiceNo: `A-${n}`,
	invoiceDate: '2026-12-01',
	buyerId: 'b1',
	buyerName: 'Fiskobirlik',
	vatRate: 1,
	netAmount: 1000,
	vatAmount: 10,
	totalAmount: 1010,
	...over
});

function show(list: Page<Invoice>) {
	render(InvoicesPage, { props: { data: { list } } as never });
	return userEvent.setup();
}

const footer = () =>
	Array.from(screen.getByTestId('invoices-footer').querySelectorAll('td'), (td) =>
		td.textContent?.trim()
	);

describe('invoices page', () => {
	afterEach(() => goto.mockClear());

	it('shows the empty state without invoices', () => {
		show({ items: [], page: 0, size: 50, totalItems: 0, totalPages: 0 });
		expect(screen.getByRole('heading', { name: 'Faturalar' })).toBeInTheDocument();
		expect(screen.getByText('Henüz fatura yok')).toBeInTheDocument();
		expect(
			screen.getByText(
				'Önce müstahsilin sayfasından bir alıcıya fındık satın; sonra alıcının sayfasında “Faturalar” sekmesinden faturayı kesin.'
			)
		).toBeInTheDocument();
		expect(screen.queryByRole('table')).toBeNull();
		expect(document.title).toBe('Faturalar · Ledgora');
	});

	it('sums only the page shown and says so when there are more pages', async () => {
		const items = Array.from({ length: 50 }, (_, i) =>
			invoice(i + 1, { netAmount: 100.1, vatAmount: 1, totalAmount: 101.1 })
		);
		const user = show({ items, page: 1, size: 50, totalItems: 120, totalPages: 3 });

		expect(screen.getAllByTestId('invoice-row')).toHaveLength(50);
		expect(footer()).toEqual(['120 fatura (bu sayfa)', '5.005 ₺', '50 ₺', '5.055 ₺']);
		// Page 2 of 3 is current; choosing page 1 drops the key from the address.
		const nav = screen.getByRole('navigation');
		expect(within(nav).getByRole('button', { current: 'page' })).toHaveTextContent('2');
		await user.click(within(nav).getByRole('button', { name: 'Sayfa 1' }));
		expect(goto).toHaveBeenCalledWith('/invoices', expect.objectContaining({ replaceState: true }));
	});

	it('shows one page without the page note or control', () => {
		show({
			items: [invoice(1, { buyerName: null, vatRate: 20, vatAmount: 200.5, totalAmount: 1200.5 })],
			page: 0,
			size: 50,
			totalItems: 1,
			totalPages: 1
		});
		const row = screen.getByTestId('invoice-row');
		expect(row).toHaveAttribute('data-invoice-id', 'inv-1');
		expect(row.textContent?.replace(/\s+/g, ' ').trim()).toBe(
			'01.12.2026 A-1 — 1.000 ₺ 200,50 ₺ %20 1.200,50 ₺'
		);
		expect(footer()).toEqual(['1 fatura', '1.000 ₺', '200,50 ₺', '1.200,50 ₺']);
		expect(screen.queryByRole('navigation')).toBeNull();
	});

	it('opens the invoice from its row, but the buyer link only follows itself', async () => {
		const user = show({ items: [invoice(7)], page: 0, size: 50, totalItems: 1, totalPages: 1 });
		const link = screen.getByRole('link', { name: 'Fiskobirlik' });
		expect(link).toHaveAttribute('href', '/customers/b1?tab=invoices');
		// jsdom does not navigate; the row must not react to the link's click.
		link.addEventListener('click', (e) => e.preventDefault());
		await user.click(link);
		expect(goto).not.toHaveBeenCalled();

		await user.click(screen.getByText('A-7'));
		expect(goto).toHaveBeenCalledWith('/invoices/inv-7');
	});

	it('opens the invoice from the keyboard: the row takes the focus and Enter opens it', async () => {
		const user = show({ items: [invoice(7)], page: 0, size: 50, totalItems: 1, totalPages: 1 });
		await user.tab();
		expect(screen.getByTestId('invoice-row')).toHaveFocus();
		await user.keyboard('{Enter}');
		expect(goto).toHaveBeenCalledWith('/invoices/inv-7');
		// Enter on the buyer link inside the row stays the link's own.
		goto.mockClear();
		await user.tab();
		expect(screen.getByRole('link', { name: 'Fiskobirlik' })).toHaveFocus();
		await user.keyboard('{Enter}');
		expect(goto).not.toHaveBeenCalled();
	});
});
