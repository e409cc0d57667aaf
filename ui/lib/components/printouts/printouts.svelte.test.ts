import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { StatementLine } from '$lib/ledger';
import { printStatement } from './print-statement';
import { mount, unmount, flushSync } from 'svelte';
import { printDocument } from '$lib/print';
import ReceiptPrint from './receipt-print.svelte';

const invoke = vi.hoisted(() => vi.fn(async () => null));
vi.mock('$lib/native', async (original) => ({
	...(await original<typeof import('$lib/native')>()),
	isNative: () => true,
	invoke
}));

const NOW = new Date('2026-12-16T09:00:00Z');
const ORG = { name: 'Karadeniz Fındık', imageUrl: null };
const text = (el: Element | null | undefined) => el?.textContent?.replace(/\s+/g, ' ').trim() ?? '';

const lines = (n: number): StatementLine[] =>
	Array.from({ length: n }, (_, i) => ({
		id: `e${i}`,
		type: 'deposit',
		entryDate: '2026-09-01',
		productId: 'p1',
		weightDeltaKg: 10,
		runningDepositKg: 110 + 10 * i,
		balanceDelta: 0,
		runningBalance: -500,
		notes: `Satır ${i + 1}`
	}));

describe('printStatement', () => {
	let seen: { title: string; pages: string[] }[];

	beforeEach(() => {
		document.title = 'Müşteri · Ledgora';
		seen = [];
		vi.spyOn(window, 'print').mockImplementation(() => {
			seen.push({
				title: document.title,
				pages: [
					...document.querySelectorAll(
						'body > [data-testid="statement-print"] [data-testid="print-page"]'
					)
				].map(text)
			});
		});
	});
	afterEach(() => {
		window.dispatchEvent(new Event('afterprint'));
		vi.restoreAllMocks();
	});

	it('prints the customer, the period, opening and closing figures and numbered pages', async () => {
		await printStatement(
			{
				customer: { displayName: 'Ali Çelik', kind: 'person', phone: '0532 000 00 00' },
				lines: lines(60),
				period: 'Bu sezon (2026-2027)',
				products: [{ id: 'p1', name: 'Tombul' }],
				organization: ORG
			},
			NOW
		);
		await vi.waitFor(() => expect(seen).toHaveLength(1));
		const [{ title, pages }] = seen;
		expect(title).toBe('Hesap ekstresi Ali Çelik 2026-12-16');
		expect(pages).toHaveLength(2);
		expect(pages[0]).toContain('Karadeniz Fındık');
		expect(pages[0]).toContain('Ali Çelik');
		expect(pages[0]).toContain('Kişi · 0532 000 00 00');
		expect(pages[0]).toContain('Dönem: Bu sezon (2026-2027)');
		expect(pages[0]).toMatch(/Dönem başı bakiye\s*Alacağımız 500 ₺/);
		expect(pages[0]).toMatch(/Dönem başı emanet\s*100 kg/);
		expect(pages[0]).toContain('Sayfa 1 / 2');
		expect(pages[1]).toMatch(/Dönem sonu emanet\s*700 kg/);
		expect(pages[1]).toContain('Sayfa 2 / 2');
		expect(pages.join(' ')).toContain('Satır 60');
		expect(pages[0]).not.toContain('Dönem sonu');
		// Gone with the print, the title back.
		window.dispatchEvent(new Event('afterprint'));
		expect(document.querySelector('[data-testid="statement-print"]')).toBeNull();
		expect(document.title).toBe('Müşteri · Ledgora');
	});
});

describe('ReceiptPrint', () => {
	it('lays out the slip with signatures and the note, the customer only when there is one', () => {
		const props = {
			paper: 'roll80' as const,
			organization: ORG,
			title: 'Satış Fişi',
			number: 'S-3',
			stamp: '16.12.2026 12:00',
			customer: null,
			lines: [{ label: 'Tutar', value: '80.000 ₺', strong: true }],
			standing: null
		};
		const app = mount(ReceiptPrint, { target: document.body, props });
		flushSync();
		const slip = document.querySelector('[data-testid="receipt-print"]');
		expect(slip?.getAttribute('data-paper')).toBe('roll80');
		expect(slip?.querySelectorAll('[data-testid="print-page"]')).toHaveLength(1);
		const all = text(slip);
		expect(all).toContain('Fiş no S-3');
		expect(all).toContain('Tutar 80.000 ₺');
		expect(all).toContain('Teslim eden');
		expect(all).toContain('Teslim alan');
		expect(all).toContain('Bu fiş fatura yerine geçmez.');
		expect(all).not.toContain('Müşteri');
		expect(all).not.toContain('Bu fişten sonra');
		unmount(app);
	});
});

describe('printing a receipt', () => {
	const props = (paper: 'a5' | 'roll80') => ({
		paper,
		organization: ORG,
		title: 'Emanet Fişi',
		number: 'E-1',
		stamp: '16.12.2026 12:00',
		customer: 'Ali Çelik',
		lines: [{ label: 'Brüt kilo', value: '1.000 kg' }],
		standing: null
	});

	beforeEach(() => {
		invoke.mockClear();
		vi.spyOn(window, 'print').mockImplementation(() => {});
		// jsdom lays nothing out: the slip is 354.33 px (93.75 mm) tall once it
		// is laid out at the roll's width, and nothing while it is hidden.
		vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (
			this: HTMLElement
		) {
			const laidOut = this.classList.contains('print-measure') && this.style.width === '67.5mm';
			return { height: laidOut ? 354.33 : 0 } as DOMRect;
		});
	});
	afterEach(() => {
		window.dispatchEvent(new Event('afterprint'));
		vi.restoreAllMocks();
	});

	it('asks for as much roll as the slip needs, not a sheet’s length', async () => {
		await printDocument(ReceiptPrint, props('roll80'), 'Emanet Fişi E-1', 'roll80');
		expect(invoke).toHaveBeenCalledWith('print_paper', { paper: 'roll80', lengthMm: 109 });
		expect(window.print).toHaveBeenCalledOnce();
		// Measured off screen, then hidden again until it prints.
		expect(document.querySelector('.print-measure')).toBeNull();
	});

	it('names a sheet without a length', async () => {
		await printDocument(ReceiptPrint, props('a5'), 'Emanet Fişi E-1', 'a5');
		expect(invoke).toHaveBeenCalledWith('print_paper', { paper: 'a5' });
	});
});
