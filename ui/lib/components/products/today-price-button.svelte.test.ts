import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import TodayPriceButton from './today-price-button.svelte';

const PRICED: Product = {
	id: 'p1',
	name: 'Fındık',
	version: 1,
	baseYieldRate: 50,
	currentPrice: { id: 'm1', unitPrice: 48.5, effectiveAt: '2026-12-16T06:15:00Z' }
};

function setup(product: Product = PRICED) {
	const onsaved = vi.fn();
	render(TodayPriceButton, { props: { product, onsaved } });
	return { onsaved, user: userEvent.setup() };
}

// The pop-over's floating wrapper stays hidden in jsdom, which never lays it out.
const popover = () => document.querySelector<HTMLElement>('[data-slot="popover-content"]');
const priceField = () => document.getElementById('today-price') as HTMLInputElement;
const button = (text: string) =>
	[...document.querySelectorAll('button')].find((b) => b.textContent!.trim() === text)!;

describe("today's price button", () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' }));
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('shows the current price and when it took effect', async () => {
		const { user } = setup();
		const trigger = screen.getByRole('button');
		expect(trigger).toHaveTextContent('Fındık');
		expect(trigger).toHaveTextContent('48,50 ₺/kg');
		await user.click(trigger);
		expect(popover()).toHaveTextContent('Fındık fiyatı');
		expect(popover()).toHaveTextContent('Şu an 48,50 ₺/kg · 16.12.2026 09:15');
		expect(popover()).toHaveTextContent('50 randıman için kilo fiyatı.');
		await waitFor(() => expect(document.activeElement).toBe(priceField()));
	});

	it('asks for a price when none was entered', async () => {
		const { user } = setup({ ...PRICED, baseYieldRate: null, currentPrice: null });
		expect(screen.getByRole('button')).toHaveTextContent('Günün fiyatını girin');
		await user.click(screen.getByRole('button'));
		expect(popover()).toHaveTextContent('Henüz fiyat girilmedi. Alımlar bu fiyatla dolu gelir.');
		expect(popover()).toHaveTextContent('Kilo fiyatı.');
	});

	it('refuses an empty or zero price until the field is edited', async () => {
		const { requests } = fakeFetch(json(201, { data: PRICED.currentPrice }));
		const { user } = setup();
		await user.click(screen.getByRole('button'));
		await user.click(button('Fiyatı güncelle'));
		expect(popover()).toHaveTextContent('Yeni fiyatı yazın.');
		await user.type(priceField(), '0');
		expect(popover()).not.toHaveTextContent('Yeni fiyatı yazın.');
		await user.click(button('Fiyatı güncelle'));
		expect(popover()).toHaveTextContent('Yeni fiyatı yazın.');
		// Pressing again without editing does nothing.
		await user.click(button('Fiyatı güncelle'));
		expect(requests).toHaveLength(0);
	});

	it('sends the price without a start, reloads and closes', async () => {
		const { requests } = fakeFetch(json(201, { data: PRICED.currentPrice }));
		const success = vi.spyOn(toast, 'success');
		const { onsaved, user } = setup();
		await user.click(screen.getByRole('button'));
		await user.type(priceField(), '49,75');
		await user.click(button('Fiyatı güncelle'));
		await waitFor(() =>
			expect(success).toHaveBeenCalledWith('Fındık fiyatı 49,75 ₺/kg olarak güncellendi.')
		);
		expect(requests[0].url).toBe('http://api.test/api/v1/products/p1/prices');
		expect(JSON.parse(requests[0].body!)).toEqual({ unitPrice: 49.75 });
		expect(onsaved).toHaveBeenCalled();
		await waitFor(() => expect(popover()).toBeNull());
	});

	it('keeps the pop-over open with the server’s text on failure, and starts empty next time', async () => {
		fakeFetch(json(403, { error: { key: 'FORBIDDEN', message: 'no' } }));
		const { onsaved, user } = setup();
		await user.click(screen.getByRole('button'));
		await user.type(priceField(), '50');
		await user.click(button('Fiyatı güncelle'));
		await waitFor(() => expect(popover()).toHaveTextContent('Bu işlem için yetkiniz yok.'));
		expect(priceField().value).toBe('50,00');
		expect(onsaved).not.toHaveBeenCalled();

		// The typed price is not thrown away unasked.
		await user.keyboard('{Escape}');
		await user.click(await screen.findByRole('button', { name: 'Değişiklikleri at' }));
		await waitFor(() => expect(popover()).toBeNull());
		await user.click(screen.getByRole('button'));
		expect(priceField().value).toBe('');
		expect(popover()).not.toHaveTextContent('Bu işlem için yetkiniz yok.');
	});
});
