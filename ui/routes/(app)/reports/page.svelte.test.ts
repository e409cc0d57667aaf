import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type {
	ActivityPoint,
	PositionPoint,
	RankingItem,
	SeasonSummary,
	YieldBucket
} from '$lib/api';
import type { Block } from '$lib/components/analytics';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { reportSelection } from '$lib/components/reports';
import { band, point, position, ranked, season } from '$lib/components/reports/fixtures';
import ReportsPage from './+page.svelte';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	url: new URL('http://app/reports')
}));
vi.mock('$app/navigation', () => ({ goto: nav.goto }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return nav.url;
		}
	}
}));

const TODAY = '2026-12-15';
const REPLACE = { replaceState: true, keepFocus: true, noScroll: true };

const ACTIVITY = [
	point({
		period: '2026-08-03',
		depositCount: 2,
		depositedGrossKg: 1000,
		depositedPayableKg: 1000,
		averageYieldRate: 50,
		purchasedKg: 400,
		purchasedAmount: 60000,
		payoutAmount: 20000,
		collectionAmount: 1500
	}),
	point({ period: '2026-08-10', depositCount: 1, depositedGrossKg: 500, depositedPayableKg: 450 })
];
const POSITIONS = [position('2026-08-03', 100, 900), position('2026-08-10', 300, 1200)];
const YIELDS = [band(48, 0, 0), band(49, 1500, 3), band(50, 0, 0)];
const RANKING = [ranked('c1', 'Ahmet Yıldız', 1250.5), ranked('c2', 'çınar tarım', 400)];
const SEASONS = [
	season('2023/24', { depositedPayableKg: 12000, averageYieldRate: 51.5, purchasedKg: 8000 }),
	season('2024/25', {
		depositedPayableKg: 15000.5,
		purchasedKg: 9000,
		purchasedAmount: 1350000,
		averagePurchasePrice: 150
	})
];

interface Reads {
	activity: Promise<Block<ActivityPoint[]>>;
	positions: Promise<Block<PositionPoint[]>>;
	yields: Promise<Block<YieldBucket[]>>;
	ranking: Promise<Block<RankingItem[]>>;
	seasons: Promise<Block<SeasonSummary[]>>;
}

const ok = <T>(data: T) => Promise.resolve({ ok: true as const, data });
const failed = (message: string) => Promise.resolve({ ok: false as const, message });
const pending = () => new Promise<never>(() => {});

function show(address: string, reads: Partial<Reads> = {}) {
	nav.url = new URL(`http://app${address}`);
	const data = {
		products: [],
		productsError: null,
		selection: reportSelection(nav.url.searchParams, TODAY),
		activity: ok(ACTIVITY),
		positions: ok(POSITIONS),
		yields: ok(YIELDS),
		ranking: ok(RANKING),
		seasons: ok(SEASONS),
		...reads
	};
	// The route's generated prop types are not worth rebuilding here.
	return render(ReportsPage, { props: { data } as never });
}

const card = (title: string) => screen.getByRole('region', { name: title });
const statCells = () =>
	[...document.querySelectorAll('[data-slot="stat-cell"]')].map((cell) =>
		[...cell.children].map((part) => part.textContent?.trim())
	);
// The activity and money charts are drawn by hand; the others by the chart library.
const legend = (root: HTMLElement) =>
	[...root.querySelectorAll('.lc-legend-swatch-label, [data-slot="chart-legend"] li')].map((l) =>
		l.textContent?.trim()
	);
const bars = (root: HTMLElement) =>
	root.querySelectorAll('.lc-bars-bar, [data-slot="bar-group"] rect');
const bucketButton = (name: string) => screen.getByRole('radio', { name });
async function pick(user: ReturnType<typeof userEvent.setup>, select: HTMLElement, label: string) {
	await user.click(select);
	const options = screen.getAllByRole('option', { hidden: true });
	await user.click(options.find((o) => o.textContent?.trim() === label)!);
}

useChartLayout();

describe('reports page', () => {
	beforeAll(() => {
		// jsdom lacks these: the selects scroll their lists.
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
	});
	beforeEach(() => nav.goto.mockClear());
	afterEach(() => vi.restoreAllMocks());

	it('shows this season by weeks with every block', async () => {
		show('/reports');
		expect(screen.getByRole('heading', { level: 1, name: 'Raporlar' })).toBeInTheDocument();
		expect(screen.getByText('01.08.2026 – 15.12.2026 arası')).toBeInTheDocument();
		expect(document.title).toBe('Raporlar · Ledgora');
		expect(screen.getByRole('combobox', { name: 'Dönem' })).toHaveTextContent('Bu sezon');
		expect(bucketButton('Haftalık')).toHaveAttribute('aria-checked', 'true');

		await vi.waitFor(() => expect(statCells()).toHaveLength(5));
		expect(statCells()).toEqual([
			['Gelen fındık (esas)', '1.450 kg', 'Tartılan 1.500 kg · ort. randıman 33,33'],
			['Aldığımız fındık', '400 kg', 'Ortalama fiyat 150,00 ₺/kg'],
			['Alım tutarı', '60.000 ₺'],
			['Ödemeler', '20.000 ₺'],
			['Tahsilat', '1.500 ₺']
		]);

		const goods = card('Fındık hareketi');
		expect(
			within(goods).getByText('Gelen fındık (esas kilo) ve satın alınan fındık')
		).toBeVisible();
		expect(legend(goods)).toEqual(['Gelen (esas kg)', 'Alınan (kg)']);
		expect(bars(goods)).toHaveLength(4);
		expect(within(goods).getByText('3 Ağu')).toBeInTheDocument();
		const money = card('Para hareketi');
		expect(
			within(money).getByText('Alım tutarları, müşterilere ödemeler ve tahsilatlar')
		).toBeInTheDocument();
		expect(legend(money)).toEqual(['Alım tutarı', 'Ödeme', 'Tahsilat']);
		expect(bars(money)).toHaveLength(6);

		const stock = card('Stok seyri');
		expect(
			within(stock).getByText('Her dönemin sonunda emanetteki ve aldığımız fındık')
		).toBeInTheDocument();
		expect(legend(stock)).toEqual(['Aldığımız fındık', 'Emanetteki fındık']);

		const yields = card('Randıman dağılımı');
		expect(within(yields).getByText('Hangi randımanla ne kadar fındık geldi')).toBeInTheDocument();
		expect(bars(yields)).toHaveLength(3);
		expect(legend(yields)).toEqual([]);

		const ranking = card('Müşteri sıralaması');
		expect(within(ranking).getByText('İlk 10 müşteri')).toBeInTheDocument();
		expect(within(ranking).getByRole('combobox', { name: 'Sıralama ölçütü' })).toHaveTextContent(
			'Aldığımız fındık'
		);
		const items = within(ranking).getAllByTestId('ranked-item');
		expect(
			items.map((i) => [i.getAttribute('href'), i.textContent?.replace(/\s+/g, ' ').trim()])
		).toEqual([
			['/customers/c1', 'AY Ahmet Yıldız 1.250,5 kg'],
			['/customers/c2', 'ÇT çınar tarım 400 kg']
		]);

		const seasons = card('Sezon karşılaştırması');
		expect(within(seasons).getByText('Her sezon 1 Ağustos’ta başlar')).toBeInTheDocument();
		const rows = within(seasons)
			.getAllByRole('row')
			.map((r) => [...r.querySelectorAll('th, td')].map((c) => c.textContent?.trim()));
		expect(rows).toEqual([
			['Sezon', 'Gelen (esas)', 'Ort. randıman', 'Alınan', 'Alım tutarı', 'Ort. fiyat'],
			['2024/25', '15.000,5 kg', '—', '9.000 kg', '1.350.000 ₺', '150,00 ₺/kg'],
			['2023/24', '12.000 kg', '51,5', '8.000 kg', '0 ₺', '—']
		]);
	});

	it('shows placeholders while the reads are under way, the measure already usable', async () => {
		const user = userEvent.setup();
		show('/reports', {
			activity: pending(),
			positions: pending(),
			yields: pending(),
			ranking: pending(),
			seasons: pending()
		});
		expect(document.querySelectorAll('[data-slot="stat-placeholder"]')).toHaveLength(5);
		expect(statCells()).toEqual([]);
		expect(
			within(card('Müşteri sıralaması')).getAllByText('', { selector: '[data-slot="skeleton"]' })
		).toHaveLength(4);
		for (const title of ['Stok seyri', 'Randıman dağılımı', 'Sezon karşılaştırması']) {
			expect(card(title).querySelector('[data-slot="skeleton"]')).not.toBeNull();
		}

		await pick(user, screen.getByRole('combobox', { name: 'Sıralama ölçütü' }), 'Alacağımız');
		expect(nav.goto).toHaveBeenCalledWith('/reports?metric=receivable', REPLACE);
	});

	it('says so when the period has no deposits, no ranking and no season', async () => {
		show('/reports?range=month', {
			activity: ok([point({ period: '2026-12-01' })]),
			positions: ok([]),
			yields: ok([band(48, 0, 0)]),
			ranking: ok([]),
			seasons: ok([])
		});
		expect(await screen.findByText('Bu dönemde fındık gelmedi.')).toBeInTheDocument();
		expect(card('Randıman dağılımı').querySelector('[data-slot="yield-chart"]')).toBeNull();
		expect(screen.getByText('Bu ölçüte göre kayıt yok.')).toBeInTheDocument();
		expect(screen.getByText('Henüz sezon verisi yok.')).toBeInTheDocument();
		expect(statCells()[1]).toEqual(['Aldığımız fındık', '0 kg', 'Ortalama fiyat —']);
	});

	it('shows a refused read in its own block while the others stand', async () => {
		const refusal = 'Bazı alanlar hatalı. İşaretli alanları kontrol edin.';
		show('/reports?range=all&bucket=day', {
			activity: failed(refusal),
			positions: failed(refusal)
		});
		expect(bucketButton('Günlük')).toHaveAttribute('aria-checked', 'true');
		const activity = screen.getByTestId('report-activity');
		await vi.waitFor(() => expect(within(activity).getByRole('alert')).toHaveTextContent(refusal));
		expect(statCells()).toEqual([]);
		expect(screen.queryByRole('region', { name: 'Fındık hareketi' })).toBeNull();
		expect(within(card('Stok seyri')).getByRole('alert')).toHaveTextContent(refusal);
		expect(within(card('Stok seyri')).getByRole('alert')).toHaveClass('text-destructive');

		expect(card('Randıman dağılımı').querySelector('[data-slot="yield-chart"]')).not.toBeNull();
		expect(within(card('Müşteri sıralaması')).getAllByTestId('ranked-item')).toHaveLength(2);
		expect(within(card('Sezon karşılaştırması')).getAllByTestId('season-row')).toHaveLength(2);
	});

	it('shows the ranking and season failures in their cards', async () => {
		show('/reports', { ranking: failed('Bağlantı yok'), seasons: failed('Sunucu hatası') });
		await vi.waitFor(() =>
			expect(within(card('Müşteri sıralaması')).getByRole('alert')).toHaveTextContent(
				'Bağlantı yok'
			)
		);
		expect(within(card('Sezon karşılaştırması')).getByRole('alert')).toHaveTextContent(
			'Sunucu hatası'
		);
		expect(within(card('Müşteri sıralaması')).getByRole('combobox')).toBeEnabled();
		expect(statCells()).toHaveLength(5);
	});

	it('offers the periods in order and drops a chosen bucket with a new one', async () => {
		const user = userEvent.setup();
		show('/reports?range=month&bucket=week&metric=payable');
		await user.click(screen.getByRole('combobox', { name: 'Dönem' }));
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual([
			'Bu hafta',
			'Bu ay',
			'Bu sezon',
			'Geçen sezon',
			'Tümü'
		]);
		await user.click(options[4]);
		expect(nav.goto).toHaveBeenLastCalledWith('/reports?range=all&metric=payable', REPLACE);

		await pick(user, screen.getByRole('combobox', { name: 'Dönem' }), 'Bu sezon');
		expect(nav.goto).toHaveBeenLastCalledWith('/reports?metric=payable', REPLACE);
	});

	it('shows "Bu sezon" for a period it does not offer', () => {
		show('/reports?range=custom');
		expect(screen.getByRole('combobox', { name: 'Dönem' })).toHaveTextContent('Bu sezon');
		expect(screen.getByText('01.08.2026 – 15.12.2026 arası')).toBeInTheDocument();
	});

	it('sets a bucket, and keeps it when the chosen one is clicked again', async () => {
		const user = userEvent.setup();
		show('/reports?range=last-season');
		expect(screen.getByText('01.08.2025 – 31.07.2026 arası')).toBeInTheDocument();
		expect(bucketButton('Aylık')).toHaveAttribute('aria-checked', 'true');

		await user.click(bucketButton('Aylık'));
		expect(nav.goto).not.toHaveBeenCalled();
		expect(bucketButton('Aylık')).toHaveAttribute('aria-checked', 'true');

		await user.click(bucketButton('Günlük'));
		expect(nav.goto).toHaveBeenCalledWith('/reports?range=last-season&bucket=day', REPLACE);
	});

	it('writes the ranking in money for a money measure', async () => {
		const user = userEvent.setup();
		show('/reports?metric=payable');
		const ranking = card('Müşteri sıralaması');
		const select = within(ranking).getByRole('combobox', { name: 'Sıralama ölçütü' });
		expect(select).toHaveTextContent('Borcumuz');
		await vi.waitFor(() => expect(within(ranking).getByText('1.250,50 ₺')).toBeInTheDocument());

		await user.click(select);
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual([
			'Aldığımız fındık',
			'Alım tutarı',
			'Şu anki emanet',
			'Borcumuz',
			'Alacağımız'
		]);
		await user.click(options[2]);
		expect(nav.goto).toHaveBeenCalledWith('/reports?metric=deposited_kg', REPLACE);
	});

	it('shows the bars of the ranking against the largest value', async () => {
		show('/reports', { ranking: ok([ranked('a', 'A', 200), ranked('b', 'B', 50)]) });
		await vi.waitFor(() =>
			expect(document.querySelectorAll('[data-slot="ranked-bar"]')).toHaveLength(2)
		);
		const widths = [...document.querySelectorAll<HTMLElement>('[data-slot="ranked-bar"]')].map(
			(b) => b.style.width
		);
		expect(widths).toEqual(['100%', '25%']);
	});
});
