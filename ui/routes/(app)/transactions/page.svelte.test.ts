import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Page, type Product } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import type { Counterparty, LedgerEntry, RecordableKind } from '$lib/ledger';
import JournalPage from './+page.svelte';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	invalidateAll: vi.fn(async () => {}),
	url: new URL('http://app/transactions')
}));
vi.mock('$app/navigation', () => ({ goto: nav.goto, invalidateAll: nav.invalidateAll }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return nav.url;
		}
	}
}));
const exportJournal = vi.hoisted(() => vi.fn(async () => 'islemler-2026-12-16.xlsx'));
vi.mock('$lib/export', async (original) => ({
	...(await original<typeof import('$lib/export')>()),
	exportJournal
}));

const FINDIK: Product = { id: 'p1', name: 'Fındık', version: 1, baseYieldRate: 50 };
const ALI: Counterparty = {
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: []
};

const deposit: LedgerEntry = {
	id: 'e1',
	type: 'deposit',
	version: 2,
	entryDate: '2026-12-15',
	counterpartyId: 'c1',
	counterpartyName: 'Ali Çelik',
	productId: 'p1',
	grossWeightKg: 1250,
	yieldRate: 52,
	payableWeightKg: 1300,
	unitPrice: null,
	amount: 0,
	voucherNo: '7',
	notes: 'Tombul'
};
const payout: LedgerEntry = {
	id: 'e2',
	type: 'payout',
	version: 1,
	entryDate: '2026-12-14',
	counterpartyId: 'c1',
	counterpartyName: 'Ali Çelik',
	grossWeightKg: 0,
	yieldRate: 0,
	payableWeightKg: 0,
	unitPrice: 0,
	amount: 1500
};
const buyerless: LedgerEntry = {
	id: 'e3',
	type: 'sale',
	version: 4,
	entryDate: '2026-12-13',
	counterpartyId: null,
	counterpartyName: null,
	productId: 'p1',
	grossWeightKg: 500,
	yieldRate: 50,
	payableWeightKg: 500,
	unitPrice: 40,
	amount: 20000
};

function journalPage(items: LedgerEntry[], totalItems = items.length): Page<LedgerEntry> {
	return { items, page: 0, size: 50, totalItems, totalPages: Math.ceil(totalItems / 50) };
}

function show(
	items: LedgerEntry[],
	extra: {
		totalItems?: number;
		type?: RecordableKind | null;
		customer?: Counterparty | null;
		address?: string;
		preset?: string;
		range?: { from: string | null; to: string | null };
	} = {}
) {
	nav.url = new URL(`http://app${extra.address ?? '/transactions'}`);
	const data = {
		products: [FINDIK],
		productsError: null,
		journal: journalPage(items, extra.totalItems),
		preset: extra.preset ?? 'season',
		range: extra.range ?? { from: '2026-08-01', to: '2026-12-16' },
		type: extra.type ?? null,
		customerId: extra.customer?.id ?? nav.url.searchParams.get('customer'),
		customer: extra.customer ?? null
	};
	// The route's generated prop types are not worth rebuilding here.
	return render(JournalPage, { props: { data } as never });
}

const rows = () => screen.queryAllByTestId('journal-row');
/** What the page read, leaving out what the entry dialog reads for itself. */
const reads = (requests: Recorded[]) =>
	requests.map((r) => new URL(r.url).pathname).filter((p) => !p.startsWith('/api/v1/analytics'));
const lastAddress = () => (nav.goto.mock.calls.at(-1) as unknown[] | undefined)?.[0];

async function openMenu(user: ReturnType<typeof userEvent.setup>, entryId: string) {
	const row = rows().find((r) => r.dataset.entryId === entryId)!;
	await user.click(within(row).getByRole('button', { name: 'Seçenekler' }));
	// jsdom has no layout: the floating menu stays hidden to the role queries.
	return screen.findByRole('menu', { hidden: true });
}

describe('journal page', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
		vi.spyOn(toast, 'success');
		vi.spyOn(toast, 'error');
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
		nav.goto.mockClear();
		nav.invalidateAll.mockClear();
		exportJournal.mockClear();
	});

	it.each([
		[null, 'Tümü'],
		['sale' as const, 'Fındık satıldı']
	])('marks the tab of kind %o as current', (type, label) => {
		show([deposit], { type });
		const tabs = within(screen.getByRole('navigation', { name: 'İşlem türü' })).getAllByRole(
			'button'
		);
		expect(tabs.map((t) => t.textContent?.trim())).toEqual([
			'Tümü',
			'Fındık geldi',
			'Fındık alındı',
			'Fındık satıldı',
			'Ödeme yapıldı',
			'Tahsilat'
		]);
		expect(
			tabs
				.filter((t) => t.getAttribute('aria-current') === 'page')
				.map((t) => t.textContent?.trim())
		).toEqual([label]);
	});

	it('moves the kind filter in place, back to the first page', async () => {
		const user = userEvent.setup();
		show([deposit], { address: '/transactions?range=all&type=sale&page=3' });
		const tabs = screen.getByRole('navigation', { name: 'İşlem türü' });
		await user.click(within(tabs).getByRole('button', { name: 'Tahsilat' }));
		expect(nav.goto).toHaveBeenLastCalledWith('/transactions?range=all&type=collection', {
			replaceState: true,
			keepFocus: true,
			noScroll: true
		});
		await user.click(within(tabs).getByRole('button', { name: 'Tümü' }));
		expect(lastAddress()).toBe('/transactions?range=all');
	});

	it('shows the empty state and cannot export nothing', () => {
		show([]);
		expect(screen.getByText('Bu filtreyle işlem yok')).toBeInTheDocument();
		expect(
			screen.getByText('Dönemi genişletmeyi ya da filtreleri kaldırmayı deneyin.')
		).toBeInTheDocument();
		expect(screen.queryByRole('table')).toBeNull();
		expect(screen.getByRole('button', { name: "Excel'e aktar" })).toBeDisabled();
		expect(screen.getByText('0 işlem')).toBeInTheDocument();
	});

	it('leaves zero and missing figures empty', () => {
		show([deposit, payout, buyerless]);
		const cells = (id: string) =>
			within(rows().find((r) => r.dataset.entryId === id)!)
				.getAllByRole('cell')
				.map((c) => c.textContent?.replace(/\s+/g, ' ').trim());
		expect(cells('e1')).toEqual([
			'15.12.2026',
			'Ali Çelik',
			'Fındık geldi Fiş 7 · Tombul',
			'1.250 kg',
			'52',
			'1.300 kg',
			'',
			'',
			''
		]);
		expect(cells('e2')).toEqual([
			'14.12.2026',
			'Ali Çelik',
			'Ödeme yapıldı',
			'',
			'',
			'',
			'',
			'1.500 ₺',
			''
		]);
		expect(cells('e3')[1]).toBe('Alıcısız satış');
	});

	it('opens the customer of a row, and the entry of a sale without buyer', async () => {
		const { requests } = fakeFetch(json(200, { data: buyerless }));
		const user = userEvent.setup();
		show([deposit, buyerless]);

		await user.click(screen.getByText('15.12.2026'));
		expect(nav.goto).toHaveBeenLastCalledWith('/customers/c1');
		expect(requests).toHaveLength(0);

		await user.click(screen.getByText('13.12.2026'));
		const dialog = await screen.findByRole('dialog');
		expect(within(dialog).getByText(/Fındık satıldı — düzenle/)).toBeInTheDocument();
		// The sale is read afresh; a sale has no customer read beside it.
		expect(reads(requests)).toEqual(['/api/v1/ledger-entries/e3']);
		expect(nav.goto).toHaveBeenCalledTimes(1);
	});

	it('edits an entry with its customer read beside it', async () => {
		const { requests } = fakeFetch((r: Recorded) =>
			Promise.resolve(
				r.url.includes('/counterparties/') ? json(200, { data: ALI }) : json(200, { data: deposit })
			)
		);
		const user = userEvent.setup();
		show([deposit]);
		const menu = await openMenu(user, 'e1');
		expect(
			within(menu)
				.getAllByRole('menuitem', { hidden: true })
				.map((i) => i.textContent?.trim())
		).toEqual(['Düzenle', 'Fiş yazdır', 'Müşteriye git', 'Sil']);
		await user.click(within(menu).getByText('Düzenle'));
		const dialog = await screen.findByRole('dialog');
		expect(within(dialog).getByText(/Fındık geldi — düzenle/)).toBeInTheDocument();
		expect(
			requests
				.slice(0, 2)
				.map((r) => new URL(r.url).pathname)
				.sort()
		).toEqual(['/api/v1/counterparties/c1', '/api/v1/ledger-entries/e1']);
		// The menu is not the row: no customer page opened.
		expect(nav.goto).not.toHaveBeenCalled();
	});

	it('opens nothing when the entry cannot be read', async () => {
		fakeFetch(json(404, { error: { key: 'NOT_FOUND', message: 'Kayıt bulunamadı.' } }));
		const user = userEvent.setup();
		show([deposit]);
		const menu = await openMenu(user, 'e1');
		await user.click(within(menu).getByText('Düzenle'));
		await waitFor(() => expect(toast.error).toHaveBeenCalledWith(expect.any(String)));
		expect(screen.queryByRole('dialog')).toBeNull();
	});

	it('offers no customer for a sale without buyer', async () => {
		const user = userEvent.setup();
		show([buyerless]);
		const menu = await openMenu(user, 'e3');
		expect(
			within(menu)
				.getAllByRole('menuitem', { hidden: true })
				.map((i) => i.textContent?.trim())
		).toEqual(['Düzenle', 'Fiş yazdır', 'Sil']);
	});

	it('deletes after confirming, then reloads', async () => {
		const { requests } = fakeFetch(new Response(null, { status: 204 }));
		const user = userEvent.setup();
		show([deposit, payout]);
		const menu = await openMenu(user, 'e2');
		await user.click(within(menu).getByText('Sil'));

		const dialog = await screen.findByRole('alertdialog');
		expect(within(dialog).getByText('Bu işlem silinsin mi?')).toBeInTheDocument();
		expect(
			within(dialog).getByText('Müşterinin emanet ve bakiyesi buna göre yeniden hesaplanır.')
		).toBeInTheDocument();
		await user.click(within(dialog).getByRole('button', { name: 'Sil' }));

		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
		expect(requests).toHaveLength(1);
		expect(requests[0].method).toBe('DELETE');
		expect(new URL(requests[0].url).pathname).toBe('/api/v1/ledger-entries/e2');
		expect(requests[0].headers['if-match']).toBeUndefined();
		expect(toast.success).toHaveBeenCalledWith('İşlem silindi.');
		expect(nav.invalidateAll).toHaveBeenCalledTimes(1);
	});

	it('keeps the confirm dialog open when the delete fails', async () => {
		fakeFetch(
			json(409, {
				error: { key: 'SALE_INVOICED', message: 'The sale belongs to an invoice', details: [] }
			})
		);
		const user = userEvent.setup();
		show([deposit]);
		const menu = await openMenu(user, 'e1');
		await user.click(within(menu).getByText('Sil'));
		const dialog = await screen.findByRole('alertdialog');
		await user.click(within(dialog).getByRole('button', { name: 'Sil' }));

		await waitFor(() => expect(toast.error).toHaveBeenCalledTimes(1));
		expect(toast.error).toHaveBeenCalledWith(expect.stringMatching(/fatura/i));
		expect(screen.getByRole('alertdialog')).toBeInTheDocument();
		expect(within(dialog).getByRole('button', { name: 'Sil' })).toBeEnabled();
		expect(toast.success).not.toHaveBeenCalled();
		expect(nav.invalidateAll).not.toHaveBeenCalled();
	});

	it.each([
		[50, false],
		[51, true]
	])('with %i entries the page control shows: %o', (total, shown) => {
		show([deposit], { totalItems: total });
		expect(screen.getByText(`${total} işlem`)).toBeInTheDocument();
		expect(screen.queryByRole('navigation', { name: 'Sayfalar' }) !== null).toBe(shown);
	});

	it('keeps the count and the page control on a page past the last one', () => {
		show([], { totalItems: 120, address: '/transactions?page=9' });
		expect(screen.getByText('Bu filtreyle işlem yok')).toBeInTheDocument();
		expect(screen.getByText('120 işlem')).toBeInTheDocument();
		expect(screen.getByRole('navigation', { name: 'Sayfalar' })).toBeInTheDocument();
	});

	it('writes the chosen page, and no key for the first', async () => {
		const user = userEvent.setup();
		show([deposit], { totalItems: 120, address: '/transactions?type=deposit' });
		const pages = screen.getByRole('navigation', { name: 'Sayfalar' });
		await user.click(within(pages).getByRole('button', { name: /3/ }));
		expect(lastAddress()).toBe('/transactions?type=deposit&page=3');
	});

	it('exports with the filters listed and reports a failure', async () => {
		const user = userEvent.setup();
		show([deposit], { type: 'deposit', customer: ALI });
		const button = screen.getByRole('button', { name: "Excel'e aktar" });
		await user.click(button);
		expect(exportJournal).toHaveBeenCalledWith({
			from: '2026-08-01',
			to: '2026-12-16',
			type: 'deposit',
			counterpartyId: 'c1'
		});
		await waitFor(() => expect(button).toBeEnabled());

		exportJournal.mockRejectedValueOnce(new TypeError('boom'));
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await user.click(button);
		await waitFor(() => expect(toast.error).toHaveBeenCalledWith('Dosya oluşturulamadı.'));
		expect(button).toBeEnabled();
	});

	it('shows the filtered customer with its remove button, and removes the key', async () => {
		const user = userEvent.setup();
		show([deposit], { customer: ALI, address: '/transactions?customer=c1&page=2' });
		expect(screen.getAllByRole('combobox')[0]).toHaveTextContent('Ali Çelik');
		await user.click(screen.getByRole('button', { name: 'Müşteri filtresini kaldır' }));
		expect(lastAddress()).toBe('/transactions');
	});

	it('shows the placeholder for a customer that cannot be read, and still removes the key', async () => {
		const user = userEvent.setup();
		show([], { address: '/transactions?customer=gone&type=sale' });
		expect(screen.getAllByRole('combobox')[0]).toHaveTextContent('Müşteri seçin…');
		await user.click(screen.getByRole('button', { name: 'Müşteri filtresini kaldır' }));
		expect(lastAddress()).toBe('/transactions?type=sale');
	});

	it('offers no remove button without a customer filter', () => {
		show([deposit]);
		expect(screen.queryByRole('button', { name: 'Müşteri filtresini kaldır' })).toBeNull();
	});

	it.each([
		// The custom range starts from the days listed now.
		[
			'season',
			'/transactions?type=sale&page=2',
			'Tarih aralığı',
			'/transactions?type=sale&range=custom&from=2026-08-01&to=2026-12-16'
		],
		['season', '/transactions?page=2', 'Bu ay', '/transactions?range=month'],
		['month', '/transactions?range=month', 'Bu sezon', '/transactions']
	])('from %s at %s, choosing "%s" goes to %s', async (preset, address, label, next) => {
		const user = userEvent.setup();
		show([deposit], {
			preset,
			address,
			range: preset === 'month' ? { from: '2026-12-01', to: '2026-12-16' } : undefined
		});
		await user.click(screen.getByRole('combobox', { name: 'Dönem' }));
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual([
			'Bugün',
			'Bu hafta',
			'Bu ay',
			'Bu sezon',
			'Geçen sezon',
			'Tümü',
			'Tarih aralığı'
		]);
		await user.click(options.find((o) => o.textContent?.trim() === label)!);
		expect(lastAddress()).toBe(next);
	});

	it.each([
		['custom', { from: null, to: null }, 'Tarih aralığı'],
		['decade', { from: null, to: null }, 'Tümü']
	])('shows the period %s (%o) as "%s"', (preset, range, label) => {
		show([deposit], { preset, range });
		expect(screen.getByRole('combobox', { name: 'Dönem' })).toHaveTextContent(label);
	});
});
