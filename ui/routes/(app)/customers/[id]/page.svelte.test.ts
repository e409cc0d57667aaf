import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import { seasonsOf, type CustomerPeriod } from '$lib/components/customer-detail/period';
import type { Counterparty, StatementLine } from '$lib/ledger';
import AppError from '../../+error.svelte';
import CustomerPage from './+page.svelte';
import { load } from './+page';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	invalidateAll: vi.fn(async () => {}),
	url: new URL('http://app/customers/c1'),
	status: 200,
	error: null as { message: string } | null
}));
vi.mock('$app/navigation', () => ({ goto: nav.goto, invalidateAll: nav.invalidateAll }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return nav.url;
		},
		get status() {
			return nav.status;
		},
		get error() {
			return nav.error;
		}
	}
}));

const exportSheet = vi.hoisted(() => vi.fn(async () => 'x.xlsx'));
vi.mock('$lib/export', async (original) => ({
	...(await original<typeof import('$lib/export')>()),
	exportSheet
}));

const FINDIK: Product = {
	id: 'p1',
	name: 'Fındık',
	version: 1,
	baseYieldRate: 50,
	currentPrice: { id: 'm1', unitPrice: 145, effectiveAt: '2025-12-15T06:00:00Z' }
};
const ALI: Counterparty = {
	id: 'c1',
	version: 7,
	kind: 'person',
	displayName: 'Ali Çelik',
	phone: '0532 111 22 33',
	nationalId: '12345678901',
	address: 'Çarşıbaşı',
	notes: 'Tombul getirir',
	balance: 0,
	deposits: []
};
const deposit: StatementLine = {
	id: 'e1',
	type: 'deposit',
	entryDate: '2025-12-01',
	productId: 'p1',
	grossWeightKg: 1000,
	yieldRate: 52,
	payableWeightKg: 1040,
	yieldAdjustmentKg: 40,
	weightDeltaKg: 1040,
	runningDepositKg: 1040,
	runningBalance: 0
};
const payout: StatementLine = {
	id: 'e2',
	type: 'payout',
	entryDate: '2025-12-03',
	amount: 1500,
	balanceDelta: -1500,
	runningBalance: -1500
};

function show(
	extra: {
		customer?: Counterparty;
		statement?: StatementLine[];
		address?: string;
		period?: CustomerPeriod;
		products?: Product[];
	} = {}
) {
	nav.url = new URL(`http://app${extra.address ?? '/customers/c1'}`);
	const state = $state({
		data: {
			products: extra.products ?? [FINDIK],
			productsError: null,
			customer: extra.customer ?? ALI,
			statement: extra.statement ?? [deposit, payout],
			period: extra.period ?? 'all',
			seasons: seasonsOf('2025-12-15')
		}
	});
	render(CustomerPage, {
		props: {
			get data() {
				return state.data;
			}
		} as never
	});
	return { state, user: userEvent.setup() };
}

const tabs = () => within(screen.getByRole('tablist', { name: 'Kayıt türü' })).getAllByRole('tab');
const tabName = (tab: HTMLElement) =>
	tab.querySelector('span')?.textContent?.replace(/\s+/g, ' ').trim();
const selected = () => tabName(tabs().find((t) => t.getAttribute('aria-selected') === 'true')!);
const lastAddress = () => (nav.goto.mock.calls.at(-1) as unknown[] | undefined)?.[0];
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const notice = () => document.querySelector('[data-slot="quick-notice"]');
const posts = (requests: Recorded[]) =>
	requests
		.filter((r) => r.method !== 'GET')
		.map((r) => [r.method, new URL(r.url).pathname, r.body ? JSON.parse(r.body) : null]);

async function openMenu(user: ReturnType<typeof userEvent.setup>, trigger: HTMLElement) {
	await user.click(trigger);
	// jsdom has no layout: the floating menu stays hidden to the role queries.
	return screen.findByRole('menu', { hidden: true });
}

describe('customer page', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
		vi.useFakeTimers({ now: new Date('2025-12-15T09:00:00Z'), toFake: ['Date'] });
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
		nav.goto.mockClear();
		nav.invalidateAll.mockClear();
		exportSheet.mockClear();
	});

	it('shows the customer, its facts and its figures', () => {
		fakeFetch(json(200, { data: {} }));
		show({ customer: { ...ALI, deposits: [{ productId: 'p1', depositKg: -50 }] } });
		expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Ali Çelik');
		expect(screen.getByRole('link', { name: 'Müşteriler' })).toHaveAttribute('href', '/customers');
		expect(screen.getByRole('link', { name: '0532 111 22 33' })).toHaveAttribute(
			'href',
			'tel:0532 111 22 33'
		);
		expect(screen.getByText('TC 12345678901')).toBeInTheDocument();
		const labels = [...document.querySelectorAll('[data-slot="stat-cell"] dt')].map(
			(d) => d.textContent
		);
		expect(labels).toEqual(['Borç alacak yok', 'Fındık alacağımız', 'Aldığımız fındık']);
	});

	it.each([
		['/customers/c1', 'Gelen fındık 1'],
		['/customers/c1?tab=payout', 'Ödeme 1'],
		['/customers/c1?tab=all', 'Hesap özeti 2'],
		// No sale in this statement: the sales tab is not offered.
		['/customers/c1?tab=sale', 'Gelen fındık 1'],
		['/customers/c1?tab=nonsense', 'Gelen fındık 1']
	])('%s opens the tab "%s"', (address, name) => {
		fakeFetch(json(200, { data: {} }));
		show({ address });
		expect(tabs().map(tabName)).toEqual([
			'Gelen fındık 1',
			'Fındık alımı',
			'Ödeme 1',
			'Tahsilat',
			'Hesap özeti 2'
		]);
		expect(selected()).toBe(name);
	});

	it('writes the chosen tab and period into the address', async () => {
		fakeFetch(json(200, { data: {} }));
		const { user } = show({ address: '/customers/c1?tab=payout&period=season', period: 'season' });
		await user.click(tabs()[4]);
		expect(nav.goto).toHaveBeenLastCalledWith('/customers/c1?tab=all&period=season', {
			replaceState: true,
			keepFocus: true,
			noScroll: true
		});
		await user.click(tabs()[0]);
		expect(lastAddress()).toBe('/customers/c1?period=season');

		const select = screen.getByRole('combobox', { name: 'Dönem' });
		expect(select).toHaveTextContent('Bu sezon (2025/26)');
		await user.click(select);
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual([
			'Tüm zamanlar',
			'Bu sezon (2025/26)',
			'Geçen sezon (2024/25)'
		]);
		await user.click(options[0]);
		expect(lastAddress()).toBe('/customers/c1?tab=payout');
	});

	it('lists the account summary newest first', () => {
		fakeFetch(json(200, { data: {} }));
		show({ address: '/customers/c1?tab=all' });
		expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Hesap özeti');
		const rows = screen.getAllByTestId('statement-row');
		expect(rows.map((r) => [r.dataset.entryId, r.dataset.kind])).toEqual([
			['e2', 'payout'],
			['e1', 'deposit']
		]);
		expect(
			within(rows[1])
				.getAllByRole('cell')
				.map((c) => c.textContent?.trim())
		).toEqual([
			'01.12.2025',
			'Fındık geldi',
			'+1.040 kg',
			'1.040 kg',
			'—',
			'Hesap kapalı',
			'',
			'',
			''
		]);
		// No quick entry row on the summary.
		expect(screen.queryByRole('form')).toBeNull();
	});

	it('says so when a tab has no lines', () => {
		fakeFetch(json(200, { data: {} }));
		show({ address: '/customers/c1?tab=collection' });
		expect(screen.getByRole('heading', { level: 2 })).toHaveTextContent('Tahsilat kayıtları');
		expect(screen.getByText('Henüz “tahsilat” kaydı yok.')).toBeInTheDocument();
	});

	it('refuses a quick deposit without a weight and marks "Kilo"', async () => {
		const { requests } = fakeFetch(json(200, { data: {} }));
		const { user } = show();
		const form = screen.getByRole('form', { name: 'Fındık Geldi kaydı' });
		await waitFor(() => expect(document.activeElement).toBe(field('Kilo')));
		await user.click(within(form).getByRole('button', { name: 'Kaydet' }));
		expect(notice()).toHaveTextContent('Tartılan kiloyu yazın.');
		expect(notice()).toHaveAttribute('data-tone', 'error');
		expect(field('Kilo')).toHaveAttribute('aria-invalid', 'true');
		expect(field('Randıman')).not.toHaveAttribute('aria-invalid');
		expect(posts(requests)).toEqual([]);
	});

	it('saves a quick payout, reloads, and comes back to "Tutar"', async () => {
		const { requests } = fakeFetch(json(201, { data: { id: 'e9', version: 1, amount: 1500 } }));
		const { user } = show({
			address: '/customers/c1?tab=payout',
			customer: { ...ALI, balance: 2500 }
		});
		const form = screen.getByRole('form', { name: 'Ödeme Yap kaydı' });
		expect(document.querySelector('[data-slot="quick-readout"]')).toHaveTextContent(
			'Sonraki bakiye Borcumuz 2.500 ₺'
		);
		await user.type(field('Tutar'), '1000');
		expect(document.querySelector('[data-slot="quick-readout"]')).toHaveTextContent(
			'Sonraki bakiye Borcumuz 1.500 ₺'
		);
		await user.type(field('Fiş no'), '42');
		await user.click(within(form).getByRole('button', { name: 'Kaydet' }));

		await waitFor(() => expect(toast.success).toHaveBeenCalledWith('1.000 ₺ ödeme kaydedildi.'));
		expect(posts(requests)).toEqual([
			[
				'POST',
				'/api/v1/payouts',
				{
					entryDate: '2025-12-15',
					voucherNo: '42',
					notes: null,
					amount: 1000,
					counterpartyId: 'c1'
				}
			]
		]);
		expect(nav.invalidateAll).toHaveBeenCalledTimes(1);
		await waitFor(() => expect(document.activeElement).toBe(field('Tutar')));
		expect(field('Tutar').value).toBe('');
		expect(field('Fiş no').value).toBe('');
	});

	it('keeps a refused quick entry as typed and shows the server’s text', async () => {
		fakeFetch(
			json(404, { error: { key: 'COUNTERPARTY_NOT_FOUND', message: 'gone', details: [] } })
		);
		const { user } = show({ address: '/customers/c1?tab=collection' });
		await user.type(field('Tutar'), '250');
		await user.keyboard('{Enter}');
		await waitFor(() =>
			expect(notice()).toHaveTextContent('Müşteri bulunamadı. Silinmiş olabilir.')
		);
		expect(field('Tutar').value).toBe('250');
		expect(nav.invalidateAll).not.toHaveBeenCalled();
	});

	it('warns of a sale beyond the stock, and sells to this customer', async () => {
		const { requests } = fakeFetch((r: Recorded) =>
			Promise.resolve(
				r.url.endsWith('/analytics/summary')
					? json(200, {
							data: {
								totalPayable: 0,
								totalReceivable: 0,
								products: [{ productId: 'p1', stockKg: 100 }]
							}
						})
					: json(201, { data: { id: 'e9', version: 1, payableWeightKg: 150, amount: 21750 } })
			)
		);
		const buyer: Counterparty = { ...ALI, kind: 'company', displayName: 'Yeşil Çiftlik Gıda' };
		const { user } = show({ customer: buyer, statement: [] });
		const form = screen.getByRole('form', { name: 'Fındık Sat kaydı' });
		await waitFor(() => expect(form).toHaveTextContent('Depoda 100 kg'));
		expect(field('Fiyat').value).toBe('145,00');
		await user.type(field('Kilo'), '150');
		expect(notice()).toHaveTextContent(
			'Depoda bu kadar fındık yok: satıştan sonra depo -50 kg görünecek. Satış yine de kaydedilir.'
		);
		expect(form).toHaveTextContent('150 kg · 21.750 ₺');
		await user.click(within(form).getByRole('button', { name: 'Kaydet' }));
		await waitFor(() =>
			expect(toast.success).toHaveBeenCalledWith(
				'150 kg fındık satıldı → Yeşil Çiftlik Gıda: 21.750 ₺.'
			)
		);
		expect(posts(requests)[0][2]).toMatchObject({
			counterpartyId: 'c1',
			productId: 'p1',
			unitPrice: 145
		});
		// The stock is read again after the save.
		await waitFor(() =>
			expect(requests.filter((r) => r.url.endsWith('/analytics/summary'))).toHaveLength(2)
		);
	});

	it('lets an untouched price follow the market price and keeps a typed one', async () => {
		fakeFetch(json(200, { data: { totalPayable: 0, totalReceivable: 0, products: [] } }));
		const { state, user } = show({ address: '/customers/c1?tab=purchase' });
		expect(field('Fiyat').value).toBe('145,00');
		const moved = (unitPrice: number) => [
			{ ...FINDIK, currentPrice: { id: `m${unitPrice}`, unitPrice, effectiveAt: '' } }
		];
		state.data = { ...state.data, products: moved(150) };
		await waitFor(() => expect(field('Fiyat').value).toBe('150,00'));

		await user.clear(field('Fiyat'));
		await user.type(field('Fiyat'), '142,5');
		state.data = { ...state.data, products: moved(155) };
		await new Promise((r) => setTimeout(r, 0));
		expect(field('Fiyat').value).toBe('142,5');
	});

	it('deletes an entry after confirming with its summary', async () => {
		const { requests } = fakeFetch(new Response(null, { status: 204 }));
		const { user } = show();
		const row = screen.getAllByTestId('statement-row')[0];
		const menu = await openMenu(
			user,
			within(row).getByRole('button', { name: 'İşlem seçenekleri' })
		);
		expect(
			within(menu)
				.getAllByRole('menuitem', { hidden: true })
				.map((i) => i.textContent?.trim())
		).toEqual(['Düzenle', 'Fiş yazdır', 'Sil']);
		await user.click(within(menu).getByText('Sil'));
		const dialog = await screen.findByRole('alertdialog');
		expect(within(dialog).getByText('Bu kayıt silinsin mi?')).toBeInTheDocument();
		expect(
			within(dialog).getByText(
				'Fındık geldi · 1.000 kg · randıman 52 → 1.040 kg. Emanet ve bakiye buna göre yeniden hesaplanır.'
			)
		).toBeInTheDocument();
		await user.click(within(dialog).getByRole('button', { name: 'Sil' }));
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
		expect(requests.map((r) => [r.method, new URL(r.url).pathname, r.headers['if-match']])).toEqual(
			[['DELETE', '/api/v1/ledger-entries/e1', undefined]]
		);
		expect(toast.success).toHaveBeenCalledWith('Fındık geldi kaydı silindi.');
		expect(nav.invalidateAll).toHaveBeenCalledTimes(1);
	});

	const invoicedSale: StatementLine = {
		id: 's1',
		type: 'sale',
		entryDate: '2025-12-05',
		payableWeightKg: 100,
		invoiceId: 'inv1',
		runningBalance: -14500
	};
	const invoiceLine: StatementLine = {
		id: 'inv1',
		type: 'invoice',
		entryDate: '2025-12-06',
		voucherNo: 'A-1',
		unitPrice: 1,
		amount: 145,
		runningBalance: -14645
	};
	const BUYER: Counterparty = { ...ALI, kind: 'company' };

	it('opens the entry of a row, and the invoice of an invoice line', async () => {
		const { requests } = fakeFetch((r: Recorded) =>
			Promise.resolve(
				r.url.includes('/ledger-entries/')
					? json(200, {
							data: {
								...invoicedSale,
								version: 3,
								counterpartyId: 'c1',
								grossWeightKg: 100,
								unitPrice: 145
							}
						})
					: json(200, { data: { totalPayable: 0, totalReceivable: 0, products: [] } })
			)
		);
		const { user } = show({
			customer: BUYER,
			statement: [invoicedSale, invoiceLine],
			address: '/customers/c1?tab=all'
		});
		const [invoiceRow, saleRow] = screen.getAllByTestId('statement-row');

		await user.click(within(invoiceRow).getByText('06.12.2025'));
		expect(nav.goto).toHaveBeenLastCalledWith('/invoices/inv1');
		expect(requests).toHaveLength(0);

		await user.click(within(saleRow).getByText('05.12.2025'));
		const dialog = await screen.findByRole('dialog');
		expect(within(dialog).getByText(/Fındık satıldı — düzenle/)).toBeInTheDocument();
		expect(requests.map((r) => new URL(r.url).pathname)).toContain('/api/v1/ledger-entries/s1');
	});

	it.each([
		['an invoice line', 'inv1', ['Faturayı aç']],
		['an invoiced sale', 's1', ['Düzenle', 'Fiş yazdır', 'Faturayı aç', 'Sil']]
	])('offers on %s: %o', async (_, id, items) => {
		fakeFetch(json(200, { data: { totalPayable: 0, totalReceivable: 0, products: [] } }));
		const { user } = show({
			customer: BUYER,
			statement: [invoicedSale, invoiceLine],
			address: '/customers/c1?tab=all'
		});
		const row = screen.getAllByTestId('statement-row').find((r) => r.dataset.entryId === id)!;
		const menu = await openMenu(
			user,
			within(row).getByRole('button', { name: 'İşlem seçenekleri' })
		);
		expect(
			within(menu)
				.getAllByRole('menuitem', { hidden: true })
				.map((i) => i.textContent?.trim())
		).toEqual(items);
		await user.click(within(menu).getByText('Faturayı aç'));
		expect(nav.goto).toHaveBeenLastCalledWith('/invoices/inv1');
		expect(screen.queryByRole('dialog')).toBeNull();
	});

	it('links an invoiced sale to its invoice without opening the row', async () => {
		fakeFetch(json(200, { data: { totalPayable: 0, totalReceivable: 0, products: [] } }));
		show({ customer: BUYER, statement: [invoicedSale, invoiceLine] });
		const row = screen.getAllByTestId('statement-row')[0];
		expect(within(row).getByRole('link', { name: 'Faturalı' })).toHaveAttribute(
			'href',
			'/invoices/inv1'
		);
	});

	it('shows a failed entry read as a toast and opens nothing', async () => {
		fakeFetch(json(404, { error: { key: 'LEDGER_ENTRY_NOT_FOUND', message: 'gone' } }));
		const { user } = show();
		await user.click(screen.getByText('01.12.2025'));
		await waitFor(() =>
			expect(toast.error).toHaveBeenCalledWith('İşlem bulunamadı. Silinmiş olabilir.')
		);
		expect(screen.queryByRole('dialog')).toBeNull();
	});

	it.each([
		[
			{ balance: 0, deposits: [] },
			'Müşteri listeden kaldırılır. Geçmiş işlemleri raporlarda kalır.'
		],
		[
			{ balance: 0, deposits: [{ productId: 'p1', depositKg: 12 }] },
			'Bu müşterinin açık hesabı ya da emaneti var. Silinse de geçmiş işlemleri raporlarda kalır, ama listede görünmez.'
		]
	])('deletes the customer %o after asking "%s"', async (account, text) => {
		const { requests } = fakeFetch(new Response(null, { status: 204 }));
		const { user } = show({ customer: { ...ALI, ...account } });
		const menu = await openMenu(user, screen.getByRole('button', { name: 'Diğer seçenekler' }));
		await user.click(within(menu).getByText('Müşteriyi sil'));
		const dialog = await screen.findByRole('alertdialog');
		expect(within(dialog).getByText('Ali Çelik silinsin mi?')).toBeInTheDocument();
		expect(within(dialog).getByText(text)).toBeInTheDocument();
		await user.click(within(dialog).getByRole('button', { name: 'Müşteriyi sil' }));
		await waitFor(() => expect(toast.success).toHaveBeenCalledWith('Ali Çelik silindi.'));
		expect(requests.map((r) => [r.method, new URL(r.url).pathname, r.headers['if-match']])).toEqual(
			[['DELETE', '/api/v1/counterparties/c1', '"7"']]
		);
		expect(nav.goto).toHaveBeenLastCalledWith('/customers');
	});

	it('keeps the customer delete dialog open when the version is stale', async () => {
		fakeFetch(json(412, { error: { key: 'PRECONDITION_FAILED', message: 'stale' } }));
		const { user } = show();
		const menu = await openMenu(user, screen.getByRole('button', { name: 'Diğer seçenekler' }));
		await user.click(within(menu).getByText('Müşteriyi sil'));
		const dialog = await screen.findByRole('alertdialog');
		await user.click(within(dialog).getByRole('button', { name: 'Müşteriyi sil' }));
		await waitFor(() => expect(toast.error).toHaveBeenCalledTimes(1));
		expect(toast.error).toHaveBeenCalledWith(expect.stringMatching(/başka biri tarafından/));
		expect(screen.getByRole('alertdialog')).toBeInTheDocument();
		expect(nav.goto).not.toHaveBeenCalled();
	});

	it('cannot export an empty statement', async () => {
		fakeFetch(json(200, { data: {} }));
		const { user } = show({ statement: [] });
		const menu = await openMenu(user, screen.getByRole('button', { name: 'Diğer seçenekler' }));
		const item = within(menu).getByText('Excel’e aktar').closest('[role="menuitem"]');
		expect(item).toHaveAttribute('data-disabled');
	});

	it('shows a deleted customer as the frame’s not-found page', async () => {
		fakeFetch(json(404, { error: { key: 'COUNTERPARTY_NOT_FOUND', message: 'gone' } }));
		const failure = (await (load as unknown as (e: unknown) => Promise<unknown>)({
			params: { id: 'gone' },
			url: new URL('http://app/customers/gone'),
			depends: () => {},
			parent: async () => ({ products: [], productsError: null })
		}).catch((e: unknown) => e)) as { status: number; body: { message: string } };
		nav.status = failure.status;
		nav.error = failure.body;
		render(AppError);
		expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent(
			'Aradığınız kayıt bulunamadı'
		);
		expect(screen.getByText('Müşteri bulunamadı. Silinmiş olabilir.')).toBeInTheDocument();
		expect(screen.queryByRole('button', { name: /Yeniden dene/ })).toBeNull();
	});

	it('exports the statement oldest first', async () => {
		fakeFetch(json(200, { data: {} }));
		const { user } = show({ customer: { ...ALI, displayName: 'Yeşil Çiftlik Gıda' } });
		const menu = await openMenu(user, screen.getByRole('button', { name: 'Diğer seçenekler' }));
		await user.click(within(menu).getByText('Excel’e aktar'));
		await waitFor(() => expect(exportSheet).toHaveBeenCalledTimes(1));
		const [sheet] = exportSheet.mock.calls[0] as unknown as [
			{ fileName: string; sheetName: string; records: StatementLine[]; columns: unknown[] }
		];
		expect(sheet.fileName).toBe('yesil-ciftlik-gida-hesap-ekstresi-2025-12-15');
		expect(sheet.sheetName).toBe('Hesap ekstresi');
		expect(sheet.records.map((l) => l.id)).toEqual(['e1', 'e2']);
		expect(sheet.columns).toHaveLength(13);
		expect(sheet).toMatchObject({ orientation: 'landscape' });
	});

	it('reports a failed export as a file not made', async () => {
		fakeFetch(json(200, { data: {} }));
		exportSheet.mockRejectedValueOnce(new TypeError('boom'));
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const { user } = show();
		const menu = await openMenu(user, screen.getByRole('button', { name: 'Diğer seçenekler' }));
		await user.click(within(menu).getByText('Excel’e aktar'));
		await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Dosya oluşturulamadı.'));
	});

	it('edits the customer with the customer form and reloads', async () => {
		const { requests } = fakeFetch(json(200, { data: { ...ALI, version: 8 } }));
		const { user } = show({ customer: { ...ALI, firstName: 'Ali', lastName: 'Çelik' } });
		await user.click(screen.getByRole('button', { name: 'Düzenle' }));
		const dialog = await screen.findByRole('dialog');
		await user.click(within(dialog).getByRole('button', { name: 'Kaydet' }));
		await waitFor(() => expect(nav.invalidateAll).toHaveBeenCalledTimes(1));
		expect(requests.map((r) => [r.method, new URL(r.url).pathname, r.headers['if-match']])).toEqual(
			[['PUT', '/api/v1/counterparties/c1', '"7"']]
		);
	});
});
