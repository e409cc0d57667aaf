import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import type { Counterparty, LedgerEntry, RecordableKind } from '$lib/ledger';
import EntryDialog from './entry-dialog.svelte';

const FINDIK: Product = {
	id: 'p1',
	name: 'Fındık',
	version: 1,
	baseYieldRate: 50,
	currentPrice: { id: 'm1', unitPrice: 40, effectiveAt: '2026-12-16T06:00:00Z' }
};
const CEVIZ: Product = {
	id: 'p2',
	name: 'Ceviz',
	version: 1,
	baseYieldRate: null,
	currentPrice: null
};

const grower = (extra: Partial<Counterparty> = {}): Counterparty => ({
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ahmet Yılmaz',
	balance: 0,
	deposits: [],
	...extra
});

type Route = (request: Recorded) => Response | undefined | Promise<Response | undefined>;

/** Answers by path; the stock summary says 200 kg unless a route says otherwise. */
function backend(route: Route = () => undefined) {
	return fakeFetch(async (request) => {
		const answer = await route(request);
		if (answer) return answer;
		if (request.url.endsWith('/analytics/summary')) {
			return json(200, {
				data: { totalPayable: 0, totalReceivable: 0, products: [{ productId: 'p1', stockKg: 200 }] }
			});
		}
		return json(201, { data: { id: 'e1', version: 1, payableWeightKg: 0, amount: 0 } });
	});
}
const posts = (requests: Recorded[]) =>
	requests
		.filter((r) => r.method !== 'GET')
		.map((r) => [r.method, new URL(r.url).pathname, JSON.parse(r.body!)]);

function setup(props: {
	type: RecordableKind;
	customer?: Counterparty | null;
	entry?: LedgerEntry | null;
	products?: Product[];
}) {
	const onsaved = vi.fn();
	const state = $state({ open: true });
	render(EntryDialog, {
		props: {
			get open() {
				return state.open;
			},
			set open(v: boolean) {
				state.open = v;
			},
			products: [FINDIK],
			...props,
			onsaved
		}
	});
	return { state, onsaved, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const slot = (name: string) => document.querySelector(`[data-slot="${name}"]`);
const text = (name: string) => slot(name)?.textContent?.replace(/\s+/g, ' ').trim() ?? null;
const button = (name: string) => screen.getByRole('button', { name });

describe('entry dialog', () => {
	beforeEach(() => {
		// jsdom has no layout; the picker's list scrolls its highlighted item into view.
		Element.prototype.scrollIntoView = () => {};
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' });
		vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('previews a deposit with yield 52 on base 50 and buys it at once', async () => {
		const { requests } = backend((r) =>
			r.url.endsWith('/direct-purchases')
				? json(201, { data: { purchase: { id: 'e2', payableWeightKg: 1040, amount: 41600 } } })
				: undefined
		);
		const success = vi.spyOn(toast, 'success');
		const { state, onsaved, user } = setup({ type: 'deposit', customer: grower() });
		expect(screen.getByRole('heading')).toHaveTextContent('Fındık Geldi');
		await waitFor(() => expect(document.activeElement).toBe(field('Kilo')));

		await user.type(field('Kilo'), '1000');
		expect(text('entry-preview')).toBe('Randıman farkı — Esas (net) kilo 1.000 kg');
		await user.type(field('Randıman'), '52');
		expect(text('entry-preview')).toBe(
			'Randıman farkı +40 kg Esas (net) kilo 1.040 kg (52 − 50) × %2 × 1.000 kg = +40 kg'
		);

		await user.click(screen.getByRole('checkbox', { name: 'Emanete almadan hemen satın al' }));
		expect(screen.getByRole('heading')).toHaveTextContent('Fındık geldi ve alındı');
		expect(field('Fiyat').value).toBe('40,00');
		expect(text('entry-amount')).toBe('41.600 ₺');

		await user.click(button('Kaydet'));
		await waitFor(() => expect(state.open).toBe(false));
		expect(posts(requests)).toEqual([
			[
				'POST',
				'/api/v1/direct-purchases',
				{
					entryDate: '2026-12-16',
					voucherNo: null,
					notes: null,
					grossWeightKg: 1000,
					yieldRate: 52,
					counterpartyId: 'c1',
					productId: 'p1',
					unitPrice: 40
				}
			]
		]);
		expect(success).toHaveBeenCalledWith('1.040 kg fındık alındı: 41.600 ₺.', {
			description: 'Ahmet Yılmaz'
		});
		expect(onsaved).toHaveBeenCalledOnce();
	});

	it('checks in order, lets parse errors win and sends nothing', async () => {
		const { requests } = backend();
		const { user } = setup({ type: 'deposit' });
		await user.click(button('Kaydet'));
		expect(screen.getByText('Tartılan kiloyu yazın.')).toBeInTheDocument();
		expect(screen.getByText('Müşteriyi seçin.')).toBeInTheDocument();

		await user.type(field('Kilo'), 'abc');
		await user.click(button('Kaydet'));
		expect(screen.queryByText('Tartılan kiloyu yazın.')).not.toBeInTheDocument();
		expect(screen.getByText('Geçerli bir sayı yazın.')).toBeInTheDocument();
		expect(posts(requests)).toEqual([]);
	});

	it.each([
		{ typed: '0', error: 'Randıman sıfırdan büyük olmalı ya da boş kalmalı.' },
		{ typed: '100,5', error: 'Randıman en fazla 100.' },
		{ typed: '100', error: null }
	])('judges a yield of $typed', async ({ typed, error }) => {
		const { requests } = backend();
		const { user } = setup({ type: 'deposit', customer: grower() });
		await user.type(field('Kilo'), '10');
		await user.type(field('Randıman'), typed);
		await user.click(button('Kaydet'));
		if (error) {
			expect(screen.getByText(error)).toBeInTheDocument();
			expect(posts(requests)).toEqual([]);
		} else {
			await waitFor(() => expect(posts(requests)).toHaveLength(1));
		}
	});

	it('warns about a purchase beyond custody and takes all of it on request', async () => {
		backend();
		const { user } = setup({
			type: 'purchase',
			customer: grower({ deposits: [{ productId: 'p1', depositKg: 500 }] })
		});
		expect(text('entry-custody')).toBe('Emanette 500 kg Tümünü al');
		expect(screen.getByText('Günün fiyatı 40,00 ₺/kg')).toBeInTheDocument();
		await user.type(field('Kilo (esas)'), '700');
		expect(text('entry-warning')).toBe(
			'200 kg emanetten fazla alınıyor: müşterinin bize 200 kg fındık borcu olur, getirdiğinde emanetten düşer.'
		);
		expect(text('entry-preview')).toBe('Tutar 28.000 ₺');
		await user.click(button('Tümünü al'));
		expect(field('Kilo (esas)').value).toBe('500');
		expect(slot('entry-warning')).toBeNull();
	});

	it('shows nuts owed by the customer without offering to take all', () => {
		backend();
		setup({
			type: 'purchase',
			customer: grower({ deposits: [{ productId: 'p1', depositKg: -50 }] }),
			products: [{ ...FINDIK, currentPrice: null }]
		});
		expect(text('entry-custody')).toBe('Fındık alacağımız 50 kg');
		expect(screen.queryByRole('button', { name: 'Tümünü al' })).not.toBeInTheDocument();
		expect(screen.getByText('Günün fiyatı girilmemiş')).toBeInTheDocument();
	});

	it('warns about a sale beyond stock and saves it without a buyer', async () => {
		const { requests } = backend((r) =>
			r.url.endsWith('/sales')
				? json(201, { data: { payableWeightKg: 300, amount: 12000 } })
				: undefined
		);
		const success = vi.spyOn(toast, 'success');
		const { user } = setup({ type: 'sale' });
		await waitFor(() => expect(text('entry-stock')).toBe('Depoda 200 kg'));
		await user.type(field('Kilo'), '300');
		expect(text('entry-warning')).toBe(
			'Depoda bu kadar fındık yok: satıştan sonra depo -100 kg görünecek. Satış yine de kaydedilir.'
		);
		await user.click(button('Kaydet'));
		await waitFor(() =>
			expect(success).toHaveBeenCalledWith('300 kg fındık satıldı: 12.000 ₺.', {
				description: 'Alıcısız satış'
			})
		);
		expect(posts(requests)[0][2]).toMatchObject({
			counterpartyId: null,
			grossWeightKg: 300,
			unitPrice: 40
		});
	});

	it('gives an edited sale its own weight back before judging the stock', async () => {
		const buyer = grower({ id: 'b1', kind: 'company', displayName: 'Fabrika' });
		const sale: LedgerEntry = {
			id: 's1',
			type: 'sale',
			version: 7,
			entryDate: '2026-12-10',
			counterpartyId: 'b1',
			productId: 'p1',
			grossWeightKg: 300,
			payableWeightKg: 300,
			unitPrice: 42,
			baseYieldRate: 50
		};
		const { requests } = backend((r) => {
			if (r.url.endsWith('/analytics/summary')) {
				return json(200, {
					data: {
						totalPayable: 0,
						totalReceivable: 0,
						products: [{ productId: 'p1', stockKg: 100 }]
					}
				});
			}
			if (r.url.endsWith('/counterparties/b1')) return json(200, { data: buyer });
			return undefined;
		});
		const { user } = setup({ type: 'sale', entry: sale });
		expect(screen.getByRole('heading')).toHaveTextContent('Fındık satıldı — düzenle');
		await waitFor(() => expect(screen.getByRole('combobox')).toHaveTextContent('Fabrika'));
		await waitFor(() => expect(text('entry-stock')).toBe('Depoda 100 kg'));
		await user.clear(field('Kilo'));
		await user.type(field('Kilo'), '350');
		expect(slot('entry-warning')).toBeNull();
		await user.click(button('Değişiklikleri kaydet'));
		await waitFor(() => expect(posts(requests)).toHaveLength(1));
		const [method, path, body] = posts(requests)[0];
		expect([method, path]).toEqual(['PUT', '/api/v1/sales/s1']);
		expect(body).toMatchObject({ counterpartyId: 'b1', grossWeightKg: 350, unitPrice: 42 });
		expect(requests.find((r) => r.method === 'PUT')!.headers['if-match']).toBe('"7"');
	});

	describe('an edited sale keeps its buyer', () => {
		const sale: LedgerEntry = {
			id: 's3',
			type: 'sale',
			version: 2,
			entryDate: '2026-12-10',
			counterpartyId: 'b9',
			counterpartyName: 'Eski Fabrika',
			productId: 'p1',
			grossWeightKg: 100,
			payableWeightKg: 100,
			unitPrice: 42,
			baseYieldRate: 50
		};
		const noCustomers = json(200, {
			data: { items: [], page: 0, size: 20, totalItems: 0, totalPages: 0 }
		});
		const putBody = (requests: Recorded[]) => posts(requests).find(([m]) => m === 'PUT')?.[2];

		it.each([
			{ change: 'nothing', sent: 'b9', description: 'Eski Fabrika' },
			{ change: 'the buyer removed', sent: null, description: 'Alıcısız satış' }
		])(
			'when its record cannot be read, and sends $sent with $change',
			async ({ change, sent, description }) => {
				const { requests } = backend((r) => {
					if (r.url.endsWith('/counterparties/b9')) {
						return json(404, { error: { key: 'COUNTERPARTY_NOT_FOUND', message: 'gone' } });
					}
					return r.url.includes('/counterparties?') ? noCustomers : undefined;
				});
				const success = vi.spyOn(toast, 'success');
				const { state, user } = setup({ type: 'sale', entry: sale });
				await waitFor(() =>
					expect(requests.some((r) => r.url.endsWith('/counterparties/b9'))).toBe(true)
				);
				const picker = screen.getByRole('combobox');
				await waitFor(() => expect(picker).toHaveTextContent('Eski Fabrika'));
				if (change !== 'nothing') {
					await user.click(picker);
					await user.click(await screen.findByText('Seçimi kaldır'));
				}
				await user.click(button('Değişiklikleri kaydet'));
				await waitFor(() => expect(state.open).toBe(false));
				expect(putBody(requests)).toMatchObject({ counterpartyId: sent });
				expect(success).toHaveBeenCalledWith('Satış güncellendi.', { description });
			}
		);

		it('and saving waits for the buyer read', async () => {
			let release!: () => void;
			const gate = new Promise<void>((resolve) => (release = resolve));
			const buyer = grower({ id: 'b9', kind: 'company', displayName: 'Yeni Ad Fabrika' });
			const { requests } = backend(async (r) => {
				if (!r.url.endsWith('/counterparties/b9')) return undefined;
				await gate;
				return json(200, { data: buyer });
			});
			const success = vi.spyOn(toast, 'success');
			const { state, user } = setup({ type: 'sale', entry: sale });
			await user.click(button('Değişiklikleri kaydet'));
			expect(button('Değişiklikleri kaydet')).toBeDisabled();
			expect(posts(requests)).toEqual([]);
			release();
			await waitFor(() => expect(state.open).toBe(false));
			expect(putBody(requests)).toMatchObject({ counterpartyId: 'b9' });
			expect(success).toHaveBeenCalledWith('Satış güncellendi.', {
				description: 'Yeni Ad Fabrika'
			});
		});
	});

	it('says under the title what buying at once does, and no price is missing', async () => {
		backend(() => undefined);
		const { user } = setup({ type: 'deposit', customer: grower() });
		const dialog = screen.getByRole('dialog');
		const hint = () => dialog.getAttribute('aria-describedby') ?? '';
		const description = () => document.getElementById(hint())?.textContent?.trim();
		expect(description()).toBe('Müşteri fındık getirdi, emanete alınıyor (henüz fiyat yok).');
		const buyAtOnce = screen.getByRole('checkbox', { name: 'Emanete almadan hemen satın al' });
		await user.click(buyAtOnce);
		expect(screen.getByRole('heading')).toHaveTextContent('Fındık geldi ve alındı');
		expect(description()).toBe('Müşteri fındık getirdi, fiyatlanıp hemen satın alınıyor.');
		await user.click(buyAtOnce);
		expect(description()).toBe('Müşteri fındık getirdi, emanete alınıyor (henüz fiyat yok).');
	});

	it('drops the price’s error when buying at once is switched off', async () => {
		const { requests } = backend((r) =>
			r.url.endsWith('/deposits') ? json(201, { data: { payableWeightKg: 10 } }) : undefined
		);
		const { state, user } = setup({ type: 'deposit', customer: grower() });
		await user.type(field('Kilo'), '10');
		const buyAtOnce = screen.getByRole('checkbox', { name: 'Emanete almadan hemen satın al' });
		await user.click(buyAtOnce);
		await user.clear(field('Fiyat'));
		await user.type(field('Fiyat'), 'abc');
		expect(screen.getByText('Geçerli bir sayı yazın.')).toBeInTheDocument();

		await user.click(buyAtOnce);
		expect(screen.queryByLabelText('Fiyat')).toBeNull();
		// Shown again, the price starts empty and without the old error.
		await user.click(buyAtOnce);
		expect(field('Fiyat').value).toBe('');
		expect(screen.queryByText('Geçerli bir sayı yazın.')).toBeNull();

		await user.click(buyAtOnce);
		await user.click(button('Kaydet'));
		await waitFor(() => expect(state.open).toBe(false));
		expect(posts(requests)).toEqual([
			['POST', '/api/v1/deposits', expect.objectContaining({ grossWeightKg: 10 })]
		]);
	});

	it.each([
		{
			type: 'purchase' as const,
			before: grower({ deposits: [{ productId: 'p1', depositKg: 500 }] }),
			after: grower({ balance: 4000, deposits: [{ productId: 'p1', depositKg: 400 }] }),
			field: 'Kilo (esas)',
			typed: '450',
			slot: 'entry-warning',
			shows:
				'50 kg emanetten fazla alınıyor: müşterinin bize 50 kg fındık borcu olur, getirdiğinde emanetten düşer.'
		},
		{
			type: 'payout' as const,
			before: grower({ balance: 2500 }),
			after: grower({ balance: 1500 }),
			field: 'Tutar',
			typed: '1000',
			slot: 'entry-balance-after',
			shows: 'Borcumuz 1.500 ₺ Borcumuz 500 ₺'
		}
	])(
		'"Kaydet ve yenisi" reads the customer again before the next $type',
		async ({ type, before, after, field: label, typed, slot: name, shows }) => {
			const { requests } = backend((r) => {
				if (r.url.endsWith('/counterparties/c1')) return json(200, { data: after });
				if (r.method === 'POST') return json(201, { data: { payableWeightKg: 100, amount: 4000 } });
				return undefined;
			});
			const { user } = setup({ type, customer: before });
			await user.type(field(label), '100');
			await user.click(button('Kaydet ve yenisi'));
			await waitFor(() =>
				expect(text('entry-customer')).toContain(type === 'purchase' ? '4.000' : '1.500')
			);
			await user.type(field(label), typed);
			expect(text(name)).toBe(shows);
			const order = requests.map((r) => `${r.method} ${new URL(r.url).pathname}`);
			expect(order.indexOf('GET /api/v1/counterparties/c1')).toBeGreaterThan(
				order.findIndex((r) => r.startsWith('POST'))
			);
		}
	);

	it.each([
		{ type: 'payout' as const, balance: 2500, after: 'Borcumuz 2.500 ₺ Borcumuz 1.500 ₺' },
		{ type: 'collection' as const, balance: -2500, after: 'Alacağımız 2.500 ₺ Alacağımız 1.500 ₺' }
	])('previews the balance after a $type', async ({ type, balance, after }) => {
		backend();
		const { user } = setup({ type, customer: grower({ balance }) });
		expect(text('entry-balance-after')).toMatch(/—$/);
		await user.type(field('Tutar'), '1000');
		expect(text('entry-balance-after')).toBe(after);
	});

	it('"Kaydet ve yenisi" keeps the date, customer and product and refills the price', async () => {
		const { requests } = backend((r) =>
			r.url.endsWith('/purchases')
				? json(201, { data: { payableWeightKg: 100, amount: 4500 } })
				: undefined
		);
		const { state, onsaved, user } = setup({
			type: 'purchase',
			customer: grower(),
			products: [
				FINDIK,
				{ ...CEVIZ, currentPrice: { id: 'm2', unitPrice: 90, effectiveAt: '2026-12-01T00:00:00Z' } }
			]
		});
		await user.type(field('Kilo (esas)'), '100');
		await user.clear(field('Fiyat'));
		await user.type(field('Fiyat'), '45');
		await user.type(field('Fiş no'), 'F-1');
		await user.click(button('Kaydet ve yenisi'));
		await waitFor(() => expect(onsaved).toHaveBeenCalledOnce());
		expect(state.open).toBe(true);
		expect(field('Kilo (esas)').value).toBe('');
		expect(field('Fiyat').value).toBe('40,00');
		expect(field('Fiş no').value).toBe('');
		expect(text('entry-customer')).toContain('Ahmet Yılmaz');
		expect(posts(requests)[0][2]).toMatchObject({
			payableWeightKg: 100,
			unitPrice: 45,
			voucherNo: 'F-1',
			productId: 'p1'
		});
	});

	it('sends nothing more while a save runs', async () => {
		let release!: () => void;
		const gate = new Promise<void>((resolve) => (release = resolve));
		const { requests } = backend(async (r) => {
			if (!r.url.endsWith('/payouts')) return undefined;
			await gate;
			return json(201, { data: {} });
		});
		const { user } = setup({ type: 'payout', customer: grower() });
		await user.type(field('Tutar'), '1000');
		await user.keyboard('{Enter}');
		await user.keyboard('{Enter}');
		expect(button('Kaydet')).toBeDisabled();
		release();
		await waitFor(() => expect(posts(requests)).toHaveLength(1));
	});

	it('keeps the input and shows a stale version in the banner', async () => {
		backend((r) =>
			r.method === 'PUT'
				? json(412, { error: { key: 'PRECONDITION_FAILED', message: 'stale' } })
				: undefined
		);
		const payout: LedgerEntry = {
			id: 'e9',
			type: 'payout',
			version: 2,
			entryDate: '2026-12-01',
			counterpartyId: 'c1',
			amount: 500
		};
		const { state, user } = setup({ type: 'payout', customer: grower(), entry: payout });
		await user.clear(field('Tutar'));
		await user.type(field('Tutar'), '750');
		await user.click(button('Değişiklikleri kaydet'));
		await waitFor(() =>
			expect(
				screen.getByText(
					'Bu kayıt siz düzenlerken başka biri tarafından değiştirildi. Sayfayı yenileyip tekrar deneyin.'
				)
			).toBeInTheDocument()
		);
		expect(state.open).toBe(true);
		expect(field('Tutar').value).toBe('750');
	});

	it('refuses to save an invoiced sale', async () => {
		const { requests } = backend();
		setup({
			type: 'sale',
			entry: {
				id: 's2',
				type: 'sale',
				version: 1,
				entryDate: '2026-12-01',
				invoiceId: 'i1',
				grossWeightKg: 5,
				unitPrice: 1
			}
		});
		expect(
			screen.getByText('Bu satış faturalı; değiştirmek için önce faturayı silin.')
		).toBeInTheDocument();
		expect(button('Değişiklikleri kaydet')).toBeDisabled();
		expect(posts(requests)).toEqual([]);
	});

	it('refuses a weighed entry when the organization has no product', async () => {
		const { requests } = backend();
		const { user } = setup({ type: 'deposit', customer: grower(), products: [] });
		await user.type(field('Kilo'), '10');
		await user.click(button('Kaydet'));
		expect(
			screen.getByText('Önce bir ürün tanımlanmalı: ürün olmadan fındık kaydedilemez.')
		).toBeInTheDocument();
		expect(posts(requests)).toEqual([]);
	});

	it('creates a customer from the picker’s search text and takes it', async () => {
		const created = grower({ id: 'c7', displayName: 'Bir İki Üç' });
		const { requests } = backend((r) => {
			if (r.method === 'GET' && r.url.includes('/counterparties')) {
				return json(200, { data: { items: [], page: 0, size: 20, totalItems: 0, totalPages: 0 } });
			}
			if (r.method === 'POST' && r.url.endsWith('/counterparties'))
				return json(201, { data: created });
			return undefined;
		});
		const { user } = setup({ type: 'payout' });
		await user.click(screen.getByRole('combobox'));
		const search = document.querySelector<HTMLInputElement>('[data-slot="command-input"]')!;
		await user.type(search, 'Bir İki Üç');
		await user.click(await screen.findByText('“Bir İki Üç” adlı yeni müşteri ekle'));
		await waitFor(() => expect(field('Ad').value).toBe('Bir'));
		expect(field('Soyad').value).toBe('İki Üç');
		await user.click(button('Müşteriyi ekle'));
		await waitFor(() => expect(screen.getByRole('combobox')).toHaveTextContent('Bir İki Üç'));
		await user.type(field('Tutar'), '250');
		await user.click(button('Kaydet'));
		await waitFor(() => expect(posts(requests)).toHaveLength(2));
		expect(posts(requests)[1]).toEqual([
			'POST',
			'/api/v1/payouts',
			{ entryDate: '2026-12-16', voucherNo: null, notes: null, amount: 250, counterpartyId: 'c7' }
		]);
	});

	it('reads the stock again after "Kaydet ve yenisi"', async () => {
		let reads = 0;
		const { requests } = backend((r) => {
			if (!r.url.endsWith('/analytics/summary')) return undefined;
			reads++;
			return json(200, {
				data: {
					totalPayable: 0,
					totalReceivable: 0,
					products: [{ productId: 'p1', stockKg: 200 * reads }]
				}
			});
		});
		const { user } = setup({ type: 'sale', products: [FINDIK, CEVIZ] });
		await waitFor(() => expect(text('entry-stock')).toBe('Depoda 200 kg'));
		await user.type(field('Kilo'), '10');
		await user.click(button('Kaydet ve yenisi'));
		await waitFor(() => expect(text('entry-stock')).toBe('Depoda 400 kg'));
		expect(posts(requests)).toHaveLength(1);
		expect(field('Fiyat').value).toBe('40,00');
	});
});
