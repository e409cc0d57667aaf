// The app's forms tell the guard when they hold typed input: dialogs ask
// before Escape throws it away, page forms hold navigation and the window.
import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import CustomerForm from '$lib/components/customers/customer-form.svelte';
import QuickEntryRow from '$lib/components/customer-detail/quick-entry-row.svelte';
import EntryDialog from '$lib/components/entry/entry-dialog.svelte';
import InvoicePanel from '$lib/components/invoices/invoice-panel.svelte';
import NewPriceForm from '$lib/components/products/new-price-form.svelte';
import ProductDialog from '$lib/components/products/product-dialog.svelte';
import TodayPriceButton from '$lib/components/products/today-price-button.svelte';
import PasswordSection from '$lib/components/settings/account/password-section.svelte';
import EmailAddDialog from '$lib/components/settings/account/email-add-dialog.svelte';
import type { Counterparty, StatementLine } from '$lib/ledger';
import { unsavedInput } from './unsaved-input.svelte';

vi.mock('$app/navigation', () => ({ goto: vi.fn(async () => {}) }));

const FINDIK: Product = {
	id: 'p1',
	name: 'Fındık',
	version: 1,
	baseYieldRate: 50,
	vatRate: 1,
	currentPrice: { id: 'm1', unitPrice: 145, effectiveAt: '2026-12-15T06:00:00Z' }
};
const ALI: Counterparty = {
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: []
};

const SALE: StatementLine = {
	id: 's1',
	type: 'sale',
	entryDate: '2026-12-01',
	payableWeightKg: 10,
	unitPrice: 100,
	amount: 1000,
	runningBalance: 0
};

type User = ReturnType<typeof userEvent.setup>;
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const QUESTION = 'Kaydedilmemiş değişiklikler atılsın mı?';

beforeEach(() => {
	Element.prototype.scrollIntoView = () => {};
	configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
	// Reads (stock, lists) answer empty; saves succeed.
	fakeFetch(async (request) =>
		request.method === 'GET'
			? json(200, {
					data: {
						totalPayable: 0,
						totalReceivable: 0,
						products: [],
						...{ items: [], page: 0, size: 50, totalItems: 0, totalPages: 0 }
					}
				})
			: json(201, { data: { id: 'e1', version: 1, payableWeightKg: 100, amount: 0 } })
	);
});
afterEach(() => vi.unstubAllGlobals());

describe('dialogs with typed input ask before Escape closes them', () => {
	const dialogs: {
		name: string;
		open: () => void;
		title: string;
		type: (user: User) => Promise<void>;
	}[] = [
		{
			name: 'the entry dialog',
			open: () =>
				render(EntryDialog, {
					props: { open: true, type: 'deposit', customer: ALI, products: [FINDIK] }
				}),
			title: 'Fındık geldi',
			type: (user) => user.type(field('Kilo'), '1000')
		},
		{
			name: 'the customer form',
			open: () => render(CustomerForm, { props: { open: true } }),
			title: 'Yeni müşteri',
			type: (user) => user.type(field('Ad'), 'Ayşe')
		},
		{
			name: 'the product dialog',
			open: () => render(ProductDialog, { props: { open: true } }),
			title: 'Yeni ürün',
			type: (user) => user.type(field('Ürün adı'), 'Ceviz')
		},
		{
			name: 'the e-mail address dialog',
			open: () => render(EmailAddDialog, { props: { open: true, onadded: () => {} } }),
			title: 'E-posta adresi ekleyin',
			type: (user) => user.type(field('E-posta'), 'ayse@ornek.com')
		}
	];

	it.each(dialogs)('$name', async ({ open, title, type }) => {
		const user = userEvent.setup();
		open();
		const dialog = await screen.findByRole('dialog', { name: new RegExp(title, 'i') });
		expect(unsavedInput.dirty).toBe(false);

		await type(user);
		expect(unsavedInput.dirty).toBe(true);
		await user.keyboard('{Escape}');
		expect(await screen.findByRole('alertdialog', { name: QUESTION })).toBeInTheDocument();
		expect(dialog).toHaveAttribute('data-state', 'open');
	});

	it.each(dialogs)('$name closes untouched without asking', async ({ open, title }) => {
		const user = userEvent.setup();
		open();
		await screen.findByRole('dialog', { name: new RegExp(title, 'i') });
		await user.keyboard('{Escape}');
		await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
		expect(screen.queryByRole('alertdialog')).toBeNull();
	});

	it("today's price pop-over", async () => {
		const user = userEvent.setup();
		render(TodayPriceButton, { props: { product: FINDIK } });
		await user.click(screen.getByRole('button'));
		await user.type(document.getElementById('today-price')!, '150');
		await user.keyboard('{Escape}');
		expect(await screen.findByRole('alertdialog', { name: QUESTION })).toBeInTheDocument();
		expect(document.querySelector('[data-slot="popover-content"]')).not.toBeNull();
	});
});

describe('page forms hold leaving while they hold typed input', () => {
	it.each([
		{
			name: 'the quick entry row',
			render: () =>
				render(QuickEntryRow, { props: { kind: 'deposit', customer: ALI, product: FINDIK } }),
			type: (user: User) => user.type(field('Kilo'), '12'),
			clear: (user: User) => user.clear(field('Kilo'))
		},
		{
			name: 'the new price form',
			render: () => render(NewPriceForm, { props: { product: FINDIK } }),
			type: (user: User) => user.type(field('Yeni fiyat'), '150'),
			clear: (user: User) => user.clear(field('Yeni fiyat'))
		},
		{
			name: 'the invoice form',
			render: () =>
				render(InvoicePanel, { props: { buyerId: 'b1', lines: [SALE], products: [FINDIK] } }),
			type: (user: User) => user.type(field('Fatura no'), 'A-1'),
			clear: (user: User) => user.clear(field('Fatura no'))
		},
		{
			name: 'the password form',
			render: () =>
				render(PasswordSection, {
					props: { hasPassword: false, minLength: 8, onchanged: () => {} }
				}),
			type: (user: User) => user.type(field('Yeni şifre'), 'Findik.2025'),
			clear: (user: User) => user.clear(field('Yeni şifre'))
		}
	])('$name', async (form) => {
		const user = userEvent.setup();
		form.render();
		expect(unsavedInput.dirty).toBe(false);
		await form.type(user);
		expect(unsavedInput.dirty).toBe(true);
		await form.clear(user);
		expect(unsavedInput.dirty).toBe(false);
	});

	it('a saved quick entry holds nothing', async () => {
		const user = userEvent.setup();
		render(QuickEntryRow, { props: { kind: 'deposit', customer: ALI, product: FINDIK } });
		await user.type(field('Kilo'), '12');
		expect(unsavedInput.dirty).toBe(true);
		await user.click(screen.getByRole('button', { name: 'Kaydet' }));
		await waitFor(() => expect(field('Kilo').value).toBe(''));
		expect(unsavedInput.dirty).toBe(false);
	});
});
