import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moneyView, nutView } from './balance-views';
import { line, lines, nutProductEntry, sheet } from './fixtures';
import { printBalances, printedViews } from './print-balances';

const NOW = new Date('2026-12-16T09:00:00Z');
const ORG = { name: 'Karadeniz Fındık', imageUrl: null };

const money = moneyView(
	sheet({
		money: {
			receivable: [line('c1', 'Ali Çelik', 12500), line('c2', 'Doğu Tarım', 0.5, 'company')],
			payable: [],
			totalReceivable: 12500.5,
			totalPayable: 0
		}
	})
);
const nuts = nutView(
	nutProductEntry('p1', 'Tombul', {
		receivable: lines('r', 3),
		payable: lines('p', 8),
		totalReceivableKg: 600,
		totalPayableKg: 3600,
		stockKg: -120
	})
);

const printed = () => document.body.querySelector(':scope > [data-testid="balances-print"]');
const text = (el: Element | null | undefined) => el?.textContent?.replace(/\s+/g, ' ').trim();

describe('printBalances', () => {
	let seen: { title: string; pages: number; child: boolean }[];

	beforeEach(() => {
		document.title = 'Borç / Alacak · Ledgora';
		seen = [];
		vi.spyOn(window, 'print').mockImplementation(() => {
			seen.push({
				title: document.title,
				pages: document.querySelectorAll('[data-testid="print-page"]').length,
				child: printed() !== null
			});
		});
	});
	afterEach(() => {
		window.dispatchEvent(new Event('afterprint'));
		vi.restoreAllMocks();
	});

	it('prints the document from the body under a dated title and undoes it afterwards', async () => {
		await printBalances(
			{ views: [money, nuts], organization: ORG, asOf: '2026-12-16T07:45:00Z' },
			NOW
		);
		expect(seen).toEqual([{ title: 'Borç-Alacak 2026-12-16', pages: 2, child: true }]);
		// Printing is still going on until the web view says it is over.
		expect(printed()).not.toBeNull();

		window.dispatchEvent(new Event('afterprint'));
		expect(printed()).toBeNull();
		expect(document.title).toBe('Borç / Alacak · Ledgora');
	});

	it('lays out each sheet: head, summary, paired rows, an empty side and the totals', async () => {
		await printBalances(
			{ views: [money, nuts], organization: ORG, asOf: '2026-12-16T07:45:00Z' },
			NOW
		);
		const [moneyPage, nutPage] = document.querySelectorAll('[data-testid="print-page"]');

		const head = moneyPage.querySelector('.print-head')!;
		expect(
			['.print-initials', '.print-org-name', '.print-org-sub', '.print-title', '.print-stamp'].map(
				(part) => text(head.querySelector(part))
			)
		).toEqual([
			'KF',
			'Karadeniz Fındık',
			'Cari hesaplar (₺)',
			'Borç / Alacak Listesi',
			'16 Aralık 2026 Çarşamba · 10:45'
		]);
		expect(
			[...moneyPage.querySelectorAll('[data-testid="print-summary"] > div')].map((c) =>
				[...c.children].map((part) => text(part))
			)
		).toEqual([
			['Alacaklarımız', '12.500,50 ₺'],
			['Borçlarımız', '0,00 ₺'],
			['Net alacaklıyız', '12.500,50 ₺']
		]);
		const moneyRows = [...moneyPage.querySelectorAll('[data-testid="print-row"]')].map((r) =>
			[...r.children].map((c) => text(c))
		);
		expect(moneyRows).toEqual([
			['1', 'Ali Çelik', '12.500,00', '', '', 'Kayıt yok', ''],
			['2', 'Doğu Tarım', '0,50', '', '', '', '']
		]);
		expect(
			[...moneyPage.querySelector('[data-testid="print-total"]')!.children].map((c) => text(c))
		).toEqual(['', 'Toplam', '12.500,50', '', '', 'Toplam', '0,00']);
		expect(text(moneyPage.querySelector('.print-page-number'))).toBe('Sayfa 1 / 2');

		expect(text(nutPage.querySelector('.print-org-sub'))).toBe('Tombul (kg)');
		expect(
			[...nutPage.querySelectorAll('[data-testid="print-summary"] dt')].map((c) => text(c))
		).toEqual(['Depodaki fındık', 'Fındık alacağımız', 'Fındık borcumuz', 'Net borçluyuz']);
		expect(text(nutPage.querySelector('[data-testid="print-summary"] dd'))).toBe('-120,00 kg');
		expect([...nutPage.querySelectorAll('.bp-head-columns th')].map((c) => text(c))).toEqual([
			'No',
			'Müşteri / Firma',
			'Kilo',
			'',
			'No',
			'Müşteri / Firma',
			'Kilo'
		]);
		expect([...nutPage.querySelectorAll('.bp-head-sides th')].map((c) => text(c))).toEqual([
			'Fındık alacağımız Getirdiğinden fazlasını aldıklarımız · 3 hesap',
			'',
			'Fındık borcumuz Emanette tuttuğumuz fındık · 8 hesap'
		]);
		const nutRows = nutPage.querySelectorAll('[data-testid="print-row"]');
		expect(nutRows).toHaveLength(8);
		expect([...nutRows[7].children].map((c) => text(c))).toEqual([
			'',
			'',
			'',
			'',
			'8',
			'Müşteri 8',
			'800,00'
		]);
		expect(text(nutPage.querySelector('.print-page-number'))).toBe('Sayfa 2 / 2');
	});

	it('shows the organization image instead of the initials when there is one', async () => {
		await printBalances(
			{
				views: [money],
				organization: { name: 'İşletme', imageUrl: 'https://img.test/o.png' },
				asOf: '2026-12-16T07:45:00Z'
			},
			NOW
		);
		expect(printed()?.querySelector('img.print-mark')?.getAttribute('src')).toBe(
			'https://img.test/o.png'
		);
		expect(printed()?.querySelector('.print-initials')).toBeNull();
	});

	it.each(['load', 'error'])(
		'waits for the organization image to %s before printing',
		async (event) => {
			vi.spyOn(HTMLImageElement.prototype, 'complete', 'get').mockReturnValue(false);
			const done = printBalances(
				{
					views: [money],
					organization: { name: 'İşletme', imageUrl: 'https://img.test/o.png' },
					asOf: '2026-12-16T07:45:00Z'
				},
				NOW
			);
			await new Promise((resolve) => setTimeout(resolve, 0));
			expect(seen).toEqual([]);
			printed()!.querySelector('img')!.dispatchEvent(new Event(event));
			await done;
			expect(seen).toHaveLength(1);
		}
	);

	it('cleans up an earlier print that never ended before the next one', async () => {
		await printBalances({ views: [money], organization: ORG, asOf: '2026-12-16T07:45:00Z' }, NOW);
		await printBalances({ views: [nuts], organization: ORG, asOf: '2026-12-16T07:45:00Z' }, NOW);
		expect(document.querySelectorAll('[data-testid="balances-print"]')).toHaveLength(1);
		window.dispatchEvent(new Event('afterprint'));
		expect(printed()).toBeNull();
		expect(document.title).toBe('Borç / Alacak · Ledgora');
	});

	it('prints nothing without views', async () => {
		await printBalances({ views: [], organization: ORG, asOf: '2026-12-16T07:45:00Z' }, NOW);
		expect(seen).toEqual([]);
		expect(printed()).toBeNull();
	});
});

describe('printedViews', () => {
	it.each([
		['money', true, ['money']],
		['hazelnut', true, ['hazelnut']],
		['both', true, ['money', 'hazelnut']],
		['hazelnut', false, []],
		['both', false, ['money']]
	] as const)('%s with nuts %s prints %o', (choice, hasNuts, kinds) => {
		expect(printedViews(choice, money, hasNuts ? nuts : null).map((v) => v.kind)).toEqual(kinds);
	});
});
