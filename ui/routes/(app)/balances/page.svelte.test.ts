import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BalanceSheet, Product } from '$lib/api';
import { authState } from '$lib/auth/auth-state.svelte';
import { line, lines, nutProductEntry, product, sheet } from '$lib/components/balances/fixtures';
import BalancesPage from './+page.svelte';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	invalidate: vi.fn(async () => {}),
	url: new URL('http://app/balances')
}));
vi.mock('$app/navigation', () => ({ goto: nav.goto, invalidate: nav.invalidate }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return nav.url;
		}
	}
}));
const exportSheet = vi.hoisted(() => vi.fn(async () => 'file.xlsx'));
vi.mock('$lib/export', async (original) => ({
	...(await original<typeof import('$lib/export')>()),
	exportSheet
}));

const RECEIVABLE = [
	line('c1', 'Ahmet Yıldız', 5000),
	line('c2', 'Burak Demir', 2500),
	line('c3', 'Karaca Gıda', 2000, 'company'),
	line('c4', 'Cemil Öztürk', 1000),
	line('c5', 'Derya Ak', 800),
	line('c6', 'Emre Su', 600),
	line('c7', 'Hakan Kara', 300),
	line('c8', 'Işıl Tan', 100),
	line('c9', 'Zerrin Koç', 100),
	line('c10', 'Mehmet Er', 50),
	line('c11', 'Nuri Ay', 30),
	line('c12', 'Selim KARAKAYA', 20)
];

const MONEY_SHEET = sheet({
	asOf: '2026-12-16T07:45:00Z',
	money: {
		receivable: RECEIVABLE,
		payable: [line('c20', 'Çınar Tarım', 20000, 'company')],
		totalReceivable: 12500,
		totalPayable: 20000
	},
	hazelnuts: [
		nutProductEntry('p1', 'Tombul', {
			receivable: lines('r', 1),
			payable: [line('c21', 'İsmail Şahin', 3000)],
			totalReceivableKg: 200,
			totalPayableKg: 3000,
			stockKg: 5000
		}),
		nutProductEntry('p2', 'Sivri', { stockKg: -120 })
	]
});

function show(
	address: string,
	data: BalanceSheet = MONEY_SHEET,
	products: Product[] = [product('p1', 'Tombul')]
) {
	nav.url = new URL(`http://app${address}`);
	// The route's generated prop types are not worth rebuilding here.
	return render(BalancesPage, {
		props: { data: { sheet: data, products, productsError: null } } as never
	});
}

const side = (title: string) => screen.getByRole('region', { name: title });
const ranks = (title: string) =>
	within(side(title))
		.queryAllByTestId('balance-line')
		.map((row) => row.querySelector('td')?.textContent?.trim());
const statCells = () =>
	[...document.querySelectorAll('[data-slot="stat-cell"]')].map((cell) =>
		[...cell.children].map((part) => part.textContent?.trim())
	);

describe('balances page', () => {
	beforeEach(() => {
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
		authState.organization = null;
	});
	afterEach(() => {
		window.dispatchEvent(new Event('afterprint'));
		vi.restoreAllMocks();
		nav.goto.mockClear();
		nav.invalidate.mockClear();
		exportSheet.mockClear();
	});

	it('shows the money view without a view in the address', () => {
		show('/balances');
		expect(screen.getByRole('heading', { level: 1, name: 'Borç / Alacak' })).toBeInTheDocument();
		expect(
			screen.getByText('Kim bize borçlu, kime borçluyuz · 16 Aralık 2026 Çarşamba, 10:45')
		).toBeInTheDocument();
		expect(screen.getByRole('tab', { name: /Para/ })).toHaveAttribute('aria-selected', 'true');
		expect(statCells()).toEqual([
			['Alacaklarımız', '12.500 ₺', '12 hesap'],
			['Borçlarımız', '20.000 ₺', '1 hesap'],
			['Net borçluyuz', '7.500 ₺']
		]);
		expect(
			within(side('Alacaklarımız')).getByText('Bize borçlu olanlar · 12 hesap')
		).toBeInTheDocument();

		const rows = within(side('Borçlarımız')).getAllByTestId('balance-line');
		expect(rows.map((r) => r.dataset.counterpartyId)).toEqual(['c20']);
		expect(within(rows[0]).getByRole('link', { name: 'Çınar Tarım' })).toHaveAttribute(
			'href',
			'/customers/c20'
		);
		expect(within(rows[0]).getByRole('img', { name: 'Firma' })).toBeInTheDocument();
		expect(within(rows[0]).getByText('20.000 ₺')).toBeInTheDocument();
		// No product select in the money view.
		expect(screen.queryByRole('combobox', { name: 'Ürün' })).toBeNull();
	});

	it('shows the nut view of the default product from the address', () => {
		show('/balances?view=hazelnut');
		expect(screen.getByRole('tab', { name: /Fındık/ })).toHaveAttribute('aria-selected', 'true');
		expect(statCells()).toEqual([
			['Depodaki fındık', '5.000 kg', 'Gelen − satılan'],
			['Fındık alacağımız', '200 kg', '1 hesap'],
			['Fındık borcumuz', '3.000 kg', '1 hesap'],
			['Net borçluyuz', '2.800 kg'],
			['Bizim fındığımız', '2.200 kg', 'Depo − emanet + fındık alacağı']
		]);
		expect(screen.getByRole('combobox', { name: 'Ürün' })).toHaveTextContent('Tombul');
		expect(
			within(side('Fındık borcumuz')).getByText('3.000 kg', { selector: 'td' })
		).toBeInTheDocument();
	});

	it('switches to another product and alerts a negative stock', async () => {
		const user = userEvent.setup();
		show('/balances?view=hazelnut');
		await user.click(screen.getByRole('combobox', { name: 'Ürün' }));
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual(['Tombul', 'Sivri']);
		await user.click(options[1]);
		expect(screen.getByRole('combobox', { name: 'Ürün' })).toHaveTextContent('Sivri');
		const stock = document.querySelector('[data-slot="stat-cell"]')!;
		expect(stock).toHaveAttribute('data-alert');
		expect(stock).toHaveTextContent('-120 kg');
		expect(within(side('Fındık alacağımız')).getByText('Kimse yok.')).toBeInTheDocument();
	});

	it('moves between the lists in place', async () => {
		const user = userEvent.setup();
		show('/balances?view=hazelnut&x=1');
		await user.click(screen.getByRole('tab', { name: /Para/ }));
		expect(nav.goto).toHaveBeenLastCalledWith('/balances?x=1', {
			replaceState: true,
			keepFocus: true,
			noScroll: true
		});
		await user.click(screen.getByRole('tab', { name: /Fındık/ }));
		expect((nav.goto.mock.calls.at(-1) as unknown[] | undefined)?.[0]).toBe(
			'/balances?view=hazelnut&x=1'
		);
	});

	it('filters names by Turkish rules and keeps the ranks', async () => {
		const user = userEvent.setup();
		show('/balances');
		const search = screen.getByRole('searchbox', { name: 'İsim ara' });
		expect(search).toHaveAttribute('placeholder', 'İsim ara…');

		await user.type(search, '  KARA ');
		expect(ranks('Alacaklarımız')).toEqual(['3', '7', '12']);
		expect(within(side('Borçlarımız')).getByText('Aramaya uyan hesap yok.')).toBeInTheDocument();

		await user.clear(search);
		await user.type(search, 'ı');
		expect(ranks('Alacaklarımız')).toEqual(['1', '3', '8']);
		expect(ranks('Borçlarımız')).toEqual(['1']);
	});

	it('offers no nut list without products', async () => {
		const user = userEvent.setup();
		show('/balances?view=hazelnut', sheet(), []);
		expect(screen.getByText('Fındık listesi için önce bir ürün tanımlayın.')).toBeInTheDocument();
		expect(screen.queryAllByTestId('balance-side')).toHaveLength(0);
		expect(screen.getByRole('button', { name: 'Excel' })).toBeDisabled();

		await user.click(screen.getByRole('button', { name: /Yazdır/ }));
		const menu = await screen.findByRole('menu', { hidden: true });
		const items = within(menu).getAllByRole('menuitem', { hidden: true });
		expect(items.map((i) => [i.textContent?.trim(), i.getAttribute('aria-disabled')])).toEqual([
			['Para listesi', 'false'],
			['Fındık listesi', 'true'],
			['İkisi birden (2 sayfa)', 'false']
		]);
	});

	it('shows empty sides as nobody', () => {
		show('/balances', sheet());
		expect(screen.getAllByText('Kimse yok.')).toHaveLength(2);
		expect(screen.getByRole('button', { name: 'Excel' })).toBeEnabled();
	});

	it('reloads the ledger data, disabled and spinning meanwhile', async () => {
		let finish = () => {};
		nav.invalidate.mockImplementationOnce(() => new Promise<void>((resolve) => (finish = resolve)));
		const user = userEvent.setup();
		show('/balances');
		const button = screen.getByRole('button', { name: 'Yenile' });
		await user.click(button);
		expect(nav.invalidate).toHaveBeenCalledWith('app:ledger');
		expect(button).toBeDisabled();
		expect(button.querySelector('svg')).toHaveClass('animate-spin');
		finish();
		await vi.waitFor(() => expect(button).toBeEnabled());
		expect(button.querySelector('svg')).not.toHaveClass('animate-spin');
	});

	it('exports the current view', async () => {
		vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-12-16T09:00:00Z') });
		try {
			const user = userEvent.setup();
			show('/balances?view=hazelnut');
			await user.click(screen.getByRole('button', { name: 'Excel' }));
			expect(exportSheet).toHaveBeenCalledTimes(1);
			const [request] = exportSheet.mock.calls[0] as unknown as [
				{ fileName: string; sheetName: string; records: { side: string; counterpartyId: string }[] }
			];
			expect(request.fileName).toBe('borc-alacak-tombul-2026-12-16');
			expect(request.sheetName).toBe('Tombul');
			expect(request.records.map((r) => [r.side, r.counterpartyId])).toEqual([
				['Fındık alacağımız', 'r1'],
				['Fındık borcumuz', 'c21']
			]);
		} finally {
			vi.useRealTimers();
		}
	});

	it('reports a failed export as a file not made, and can export again', async () => {
		exportSheet.mockRejectedValueOnce(new Error('zip failed'));
		const toastError = vi.spyOn(toast, 'error');
		vi.spyOn(console, 'error').mockImplementation(() => {});
		const user = userEvent.setup();
		show('/balances');
		const button = screen.getByRole('button', { name: 'Excel' });
		await user.click(button);
		await vi.waitFor(() => expect(toastError).toHaveBeenCalledWith('Dosya oluşturulamadı.'));
		expect(button).toBeEnabled();
		expect(exportSheet.mock.calls[0]).toMatchObject([
			{ fileName: expect.stringMatching(/^borc-alacak-para-/), sheetName: 'Para' }
		]);
	});

	it('prints both lists under the organization, then restores the title', async () => {
		const printed: { title: string; sheets: string[] }[] = [];
		vi.spyOn(window, 'print').mockImplementation(() => {
			printed.push({
				title: document.title,
				sheets: [...document.querySelectorAll('[data-testid="print-page"]')].map(
					(p) => p.querySelector('.print-org-sub')?.textContent?.trim() ?? ''
				)
			});
		});
		authState.organization = { name: 'Karadeniz Fındık', hasImage: false, imageUrl: '' } as never;
		const user = userEvent.setup();
		show('/balances', sheet({ hazelnuts: [nutProductEntry('p1', 'Tombul')] }));
		document.title = 'Borç / Alacak · Ledgora';

		await user.click(screen.getByRole('button', { name: /Yazdır/ }));
		const menu = await screen.findByRole('menu', { hidden: true });
		await user.click(within(menu).getByText('İkisi birden (2 sayfa)'));
		await vi.waitFor(() => expect(printed).toHaveLength(1));

		expect(printed[0].title).toMatch(/^Borç-Alacak \d{4}-\d{2}-\d{2}$/);
		expect(printed[0].sheets).toEqual(['Cari hesaplar (₺)', 'Tombul (kg)']);
		const paper = screen.getByTestId('balances-print');
		expect(paper.parentElement).toBe(document.body);
		expect(
			within(paper).getAllByText('Karadeniz Fındık', { selector: '.print-org-name' })
		).toHaveLength(2);
		expect(within(paper).getAllByText('Kayıt yok')).toHaveLength(4);

		window.dispatchEvent(new Event('afterprint'));
		expect(screen.queryByTestId('balances-print')).toBeNull();
		expect(document.title).toBe('Borç / Alacak · Ledgora');
	});
});
