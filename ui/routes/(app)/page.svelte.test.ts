import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
	API_ERROR_MESSAGES,
	configureApi,
	type ActivityPoint,
	type AnalyticsSummary,
	type BalanceSheet,
	type Page,
	type Product,
	type RankingItem
} from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { activityPoint } from '$lib/components/analytics/fixtures';
import type { LedgerEntry } from '$lib/ledger';
import HomePage from './+page.svelte';
import { load } from './+page';

const nav = vi.hoisted(() => ({ goto: vi.fn(async () => {}) }));
vi.mock('$app/navigation', () => ({ goto: nav.goto }));

useChartLayout();

// The chart's code is fetched when the chart is first shown; its first
// import under test is slow, so it is loaded once before the blocks are checked.
beforeAll(() => import('$lib/components/analytics/period-bar-chart.svelte'), 30_000);

const PRODUCTS: Product[] = [
	{ id: 'p0', name: 'Kabuklu', version: 1, baseYieldRate: null },
	{ id: 'p1', name: 'Tombul', version: 1, baseYieldRate: 50 }
];

const SUMMARY: AnalyticsSummary = {
	totalPayable: 125000,
	totalReceivable: 4500.5,
	products: [
		{ productId: 'p0', stockKg: 99, depositedKg: 0, ownedKg: 99, purchasedKg: 0, soldKg: 0 },
		{
			productId: 'p1',
			stockKg: -120,
			depositedKg: 3000,
			depositReceivableKg: 0,
			ownedKg: 1000,
			purchasedKg: 4000,
			soldKg: 0,
			averageUnitCost: 40,
			currentUnitPrice: 42.5,
			stockValue: 42500
		}
	]
};

const week = (period: string, depositedPayableKg: number, purchasedKg: number): ActivityPoint =>
	activityPoint({
		period,
		depositCount: depositedPayableKg > 0 ? 2 : 0,
		depositedGrossKg: depositedPayableKg,
		depositedPayableKg,
		purchasedKg,
		purchasedAmount: purchasedKg * 40
	});
const ACTIVITY = [
	week('2026-11-30', 1200, 0),
	week('2026-12-07', 800, 500),
	week('2026-12-14', 0, 0)
];

const RANKING: RankingItem[] = [
	{ counterpartyId: 'c1', name: 'Ali Çelik', value: 3000 },
	{ counterpartyId: 'c2', name: 'Işıl Tan', value: 750 }
];

const deposit: LedgerEntry = {
	id: 'e1',
	type: 'deposit',
	version: 1,
	entryDate: '2026-12-15',
	counterpartyId: 'c1',
	counterpartyName: 'Ali Çelik',
	productId: 'p1',
	grossWeightKg: 1000,
	yieldRate: 52,
	payableWeightKg: 1040,
	amount: 0
};
const buyerless: LedgerEntry = {
	id: 'e2',
	type: 'sale',
	version: 1,
	entryDate: '2026-12-14',
	counterpartyId: null,
	counterpartyName: null,
	productId: 'p1',
	grossWeightKg: 500,
	yieldRate: null,
	payableWeightKg: 500,
	unitPrice: 40,
	amount: 20000
};
const payout: LedgerEntry = {
	id: 'e3',
	type: 'payout',
	version: 1,
	entryDate: '2026-12-13',
	counterpartyId: 'c2',
	counterpartyName: 'Işıl Tan',
	amount: 1250.5
};

const journal = (items: LedgerEntry[]): Page<LedgerEntry> => ({
	items,
	page: 0,
	size: 8,
	totalItems: items.length,
	totalPages: items.length ? 1 : 0
});

const line = (id: string, name: string, amount: number) => ({
	counterpartyId: id,
	name,
	kind: 'person' as const,
	amount
});
const SHEET: BalanceSheet = {
	asOf: '2026-12-15T07:45:00Z',
	money: {
		receivable: [
			line('c3', 'Burak Demir', 5000),
			line('c4', 'Cemil Öztürk', 2500),
			line('c5', 'Derya Ak', 1000),
			line('c6', 'Emre Su', 600),
			line('c7', 'Hakan Kara', 300)
		],
		payable: [],
		totalReceivable: 9400,
		totalPayable: 0
	},
	hazelnuts: []
};

type Answers = Record<string, unknown | Error | (() => Promise<Response>)>;
const FULL: Answers = {
	summary: { data: SUMMARY },
	'ledger-entries': { data: journal([deposit, buyerless, payout]) },
	activity: { data: ACTIVITY },
	counterparties: { data: RANKING },
	'balance-sheet': { data: SHEET }
};

/** Answers each read by the last part of its path; an Error answer is a failed request. */
function serve(answers: Answers) {
	return fakeFetch(async (request) => {
		const name = new URL(request.url).pathname.split('/').at(-1)!;
		const answer = answers[name];
		if (answer instanceof Error) throw answer;
		if (typeof answer === 'function') return (answer as () => Promise<Response>)();
		if (answer && typeof answer === 'object' && 'error' in answer) return json(500, answer);
		return json(200, answer);
	});
}

async function show(answers: Answers = FULL, products: Product[] = PRODUCTS) {
	serve(answers);
	const data = await (load as unknown as (e: unknown) => Promise<Record<string, unknown>>)({
		depends: () => {},
		parent: async () => ({ products, productsError: null })
	});
	const props = { data: { ...data, products, productsError: null } };
	// The route's generated prop types are not worth rebuilding here.
	const view = render(HomePage, { props: props as never });
	return { ...view, data };
}

const block = (id: string) => screen.getByTestId(id);
const statCells = () =>
	[...block('home-summary').querySelectorAll('[data-slot="stat-cell"]')].map((cell) => ({
		text: [...cell.children].map((part) => part.textContent?.trim()),
		alert: cell.hasAttribute('data-alert')
	}));
const rankedTexts = (root: HTMLElement) =>
	within(root)
		.queryAllByTestId('ranked-item')
		.map((item) => item.textContent?.replace(/\s+/g, ' ').trim());
const settled = () =>
	vi.waitFor(() => expect(document.querySelectorAll('[aria-busy="true"]')).toHaveLength(0));

describe('home page', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-12-15T09:00:00Z') });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
		nav.goto.mockClear();
	});

	it('shows the position of the organization at a glance', async () => {
		await show();
		expect(screen.getByRole('heading', { level: 1, name: 'Panel' })).toBeInTheDocument();
		expect(screen.getByText('15 Aralık 2026 · 2026/27 sezonu')).toBeInTheDocument();
		await vi.waitFor(() => expect(document.title).toBe('Panel · Ledgora'));
		await settled();

		// The default product is the first with a base yield.
		expect(statCells()).toEqual([
			{ text: ['Depodaki fındık', '-120 kg', 'Gelen − satılan, emanet dahil'], alert: true },
			{ text: ['Emanetteki fındık', '3.000 kg', 'Müşterilerin bizdeki fındığı'], alert: false },
			{ text: ['Kendi stoğumuz', '1.000 kg', 'Ort. maliyet 40,00 ₺/kg'], alert: false },
			{
				text: ['Stok değeri (bugünkü fiyat)', '42.500 ₺', 'Maliyete göre kâr 2.500 ₺'],
				alert: false
			},
			{ text: ['Müşterilere borcumuz', '125.000 ₺'], alert: false },
			{ text: ['Müşterilerden alacağımız', '4.500,50 ₺'], alert: false }
		]);

		const activity = block('home-activity');
		expect(
			within(activity).getByRole('heading', { name: 'Bu sezon haftalık fındık' })
		).toBeVisible();
		expect(
			within(activity).getByText('Gelen fındık (esas kilo) ve satın aldığımız fındık')
		).toBeInTheDocument();
		expect(within(activity).getByRole('link', { name: 'Raporlar' })).toHaveAttribute(
			'href',
			'/reports'
		);
		const chart = activity.querySelector<HTMLElement>('[data-slot="activity-chart"]')!;
		expect(chart.style.height).toBe('12rem');
		expect(chart.dataset.groups).toBe('3');

		const custody = block('home-custody');
		expect(within(custody).getByRole('heading', { name: 'En çok emaneti olanlar' })).toBeVisible();
		expect(rankedTexts(custody)).toEqual(['AÇ Ali Çelik 3.000 kg', 'IT Işıl Tan 750 kg']);
		expect(within(custody).getByRole('link', { name: /Ali Çelik/ })).toHaveAttribute(
			'href',
			'/customers/c1'
		);

		const recent = block('home-recent');
		expect(within(recent).getByRole('link', { name: 'Tümü' })).toHaveAttribute(
			'href',
			'/transactions'
		);
		const rows = within(recent).getAllByTestId('recent-row');
		expect(
			rows.map((row) =>
				[...row.querySelectorAll('td')].map((td) => td.textContent?.replace(/\s+/g, ' ').trim())
			)
		).toEqual([
			['15.12.2026', 'Ali Çelik', 'Fındık geldi', '1.000 kg · randıman 52 → 1.040 kg', '1.040 kg'],
			[
				'14.12.2026',
				'Alıcısız satış',
				'Fındık satıldı',
				'500 kg × 40,00 ₺/kg = 20.000 ₺',
				'20.000 ₺'
			],
			['13.12.2026', 'Işıl Tan', 'Ödeme yapıldı', '1.250,50 ₺', '1.250,50 ₺']
		]);
		// The summary is cut to one line; its full text is the tooltip.
		const summary = rows[1].querySelector('[data-slot="entry-summary"]')!;
		expect(summary).toHaveAttribute('title', '500 kg × 40,00 ₺/kg = 20.000 ₺');
		expect(summary).toHaveClass('truncate');

		const balances = block('home-balances');
		expect(within(balances).getByText('En büyük açık hesaplar')).toBeInTheDocument();
		expect(within(balances).getByRole('link', { name: 'Tümü' })).toHaveAttribute(
			'href',
			'/balances'
		);
		const [receivable, payable] = within(balances).getAllByTestId('open-accounts-block');
		expect(within(receivable).getByRole('heading', { name: 'Alacaklarımız' })).toBeVisible();
		expect(within(receivable).getByText('9.400 ₺')).toBeInTheDocument();
		expect(rankedTexts(receivable)).toEqual([
			'BD Burak Demir 5.000 ₺',
			'CÖ Cemil Öztürk 2.500 ₺',
			'DA Derya Ak 1.000 ₺',
			'ES Emre Su 600 ₺'
		]);
		expect(within(payable).getByRole('heading', { name: 'Borçlarımız' })).toBeVisible();
		expect(within(payable).getByText('0 ₺')).toBeInTheDocument();
		expect(within(payable).getByText('Açık hesap yok.')).toBeInTheDocument();
	});

	it('shows placeholders per block until its own read answers', async () => {
		let answerSummary = () => {};
		const pending = () => new Promise<Response>(() => {});
		await show({
			...FULL,
			summary: () =>
				new Promise<Response>(
					(resolve) => (answerSummary = () => resolve(json(200, { data: SUMMARY })))
				),
			'ledger-entries': pending,
			counterparties: pending,
			'balance-sheet': pending
		});
		// The activity answers; the others wait.
		await vi.waitFor(() =>
			expect(block('home-activity').querySelector('[data-slot="activity-chart"]')).not.toBeNull()
		);
		expect(block('home-summary').querySelectorAll('[data-slot="stat-placeholder"]')).toHaveLength(
			6
		);
		expect(block('home-custody').querySelectorAll('[data-slot="placeholder-row"]')).toHaveLength(3);
		expect(block('home-recent').querySelectorAll('[data-slot="placeholder-row"]')).toHaveLength(4);
		expect(block('home-balances').querySelectorAll('[data-slot="placeholder-row"]')).toHaveLength(
			4
		);

		answerSummary();
		await vi.waitFor(() => expect(statCells()).toHaveLength(6));
		expect(block('home-custody').querySelectorAll('[data-slot="placeholder-row"]')).toHaveLength(3);
	});

	it('tells an organization without data where to start', async () => {
		await show(
			{
				summary: { data: { totalPayable: 0, totalReceivable: 0, products: [] } },
				'ledger-entries': { data: journal([]) },
				activity: { data: [week('2026-12-07', 0, 0), week('2026-12-14', 0, 0)] },
				counterparties: { data: [] },
				'balance-sheet': {
					data: {
						asOf: '2026-12-15T07:45:00Z',
						money: { receivable: [], payable: [], totalReceivable: 0, totalPayable: 0 },
						hazelnuts: []
					}
				}
			},
			[]
		);
		await settled();
		expect(statCells().map((c) => c.text.slice(0, 2))).toEqual([
			['Depodaki fındık', '0 kg'],
			['Emanetteki fındık', '0 kg'],
			['Kendi stoğumuz', '0 kg'],
			['Stok değeri (bugünkü fiyat)', '—'],
			['Müşterilere borcumuz', '0 ₺'],
			['Müşterilerden alacağımız', '0 ₺']
		]);
		expect(statCells()[3].text).toHaveLength(2);
		expect(
			within(block('home-activity')).getByText('Bu sezon henüz fındık gelmedi.')
		).toBeVisible();
		expect(block('home-activity').querySelector('[data-slot="activity-chart"]')).toBeNull();
		expect(within(block('home-custody')).getByText('Emanette fındık yok.')).toBeVisible();
		expect(
			within(block('home-recent')).getByText(
				'Henüz işlem yok. Yukarıdaki butonlarla ya da müşteri sayfasındaki giriş satırıyla başlayın.'
			)
		).toBeVisible();
		expect(within(block('home-balances')).getAllByText('Açık hesap yok.')).toHaveLength(2);
	});

	it('draws the chart for a season with deposits but no purchase', async () => {
		await show({
			...FULL,
			activity: { data: [week('2026-12-07', 0, 0), week('2026-12-14', 10, 0)] }
		});
		await settled();
		expect(block('home-activity').querySelector('[data-slot="activity-chart"]')).not.toBeNull();
	});

	it('shows a failed read in its own block and keeps the others', async () => {
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await show({
			...FULL,
			summary: { error: { key: 'INTERNAL_ERROR', message: 'boom' } },
			counterparties: new TypeError('Failed to fetch')
		});
		await settled();
		const summaryError = within(block('home-summary')).getByRole('alert');
		expect(summaryError).toHaveTextContent(API_ERROR_MESSAGES.INTERNAL_ERROR);
		expect(summaryError).toHaveClass('text-destructive');
		expect(within(block('home-custody')).getByRole('alert')).toHaveTextContent(
			API_ERROR_MESSAGES.NETWORK
		);
		expect(statCells()).toHaveLength(0);
		expect(within(block('home-recent')).getAllByTestId('recent-row')).toHaveLength(3);
		expect(within(block('home-balances')).queryByRole('alert')).toBeNull();
		expect(block('home-activity').querySelector('[data-slot="activity-chart"]')).not.toBeNull();
	});

	it('opens the customer of a recent entry, and the sales for one without a buyer', async () => {
		const user = userEvent.setup();
		await show();
		await settled();
		const rows = within(block('home-recent')).getAllByTestId('recent-row');

		await user.click(rows[0]);
		expect(nav.goto).toHaveBeenLastCalledWith('/customers/c1');
		await user.click(within(rows[1]).getByText('Alıcısız satış'));
		expect(nav.goto).toHaveBeenLastCalledWith('/transactions?type=sale');

		rows[2].focus();
		await user.keyboard('{Enter}');
		expect(nav.goto).toHaveBeenLastCalledWith('/customers/c2');
		expect(nav.goto).toHaveBeenCalledTimes(3);
	});

	it('keeps what it shows while reloading and shows only the newest answer', async () => {
		const { data, rerender } = await show();
		await settled();
		const replies: ((r: Response) => void)[] = [];
		const waiting = () => new Promise<Response>((resolve) => replies.push(resolve));
		serve({ ...FULL, summary: waiting });
		const reload = async () =>
			(load as unknown as (e: unknown) => Promise<Record<string, unknown>>)({
				depends: () => {},
				parent: async () => ({ products: PRODUCTS, productsError: null })
			});
		const older = await reload();
		await rerender({
			data: { ...data, ...older, products: PRODUCTS, productsError: null }
		} as never);
		const newer = await reload();
		await rerender({
			data: { ...data, ...newer, products: PRODUCTS, productsError: null }
		} as never);
		await vi.waitFor(() => expect(replies).toHaveLength(2));

		// Nothing has answered: the old figures stay.
		expect(statCells()[4].text[1]).toBe('125.000 ₺');
		replies[1](json(200, { data: { ...SUMMARY, totalPayable: 2 } }));
		await vi.waitFor(() => expect(statCells()[4].text[1]).toBe('2 ₺'));
		// The older read answering late changes nothing.
		replies[0](json(200, { data: { ...SUMMARY, totalPayable: 1 } }));
		await new Promise((resolve) => setTimeout(resolve, 20));
		expect(statCells()[4].text[1]).toBe('2 ₺');
	});

	it('highlights nothing while the stock is 0', async () => {
		await show({
			...FULL,
			summary: { data: { ...SUMMARY, products: [{ ...SUMMARY.products[1], stockKg: 0 }] } }
		});
		await settled();
		expect(statCells()[0]).toEqual({
			text: ['Depodaki fındık', '0 kg', 'Gelen − satılan, emanet dahil'],
			alert: false
		});
	});
});
