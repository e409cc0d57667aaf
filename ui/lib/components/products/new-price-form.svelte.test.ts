import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import NewPriceForm from './new-price-form.svelte';

const FINDIK: Product = { id: 'p1', name: 'Fındık', version: 1, baseYieldRate: 50 };
const saved = json(201, { data: { id: 'm1', unitPrice: 41, effectiveAt: '2026-12-16T06:00:00Z' } });

function setup(isAdmin = false) {
	const onsaved = vi.fn();
	const oneditproduct = vi.fn();
	render(NewPriceForm, { props: { product: FINDIK, isAdmin, onsaved, oneditproduct } });
	return { onsaved, oneditproduct, user: userEvent.setup() };
}

const priceField = () => screen.getByLabelText('Yeni fiyat') as HTMLInputElement;
const line = () => document.querySelector('[data-slot="new-price-line"]')!.textContent!.trim();
const submit = () => screen.getByRole('button', { name: 'Fiyatı kaydet' });

describe('new price form', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' });
		vi.useFakeTimers({ now: new Date('2026-12-16T09:00:00Z'), toFake: ['Date'] });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('sends a price for today without a start and clears itself', async () => {
		const { requests } = fakeFetch(saved);
		const success = vi.spyOn(toast, 'success');
		const { onsaved, user } = setup();
		expect(line()).toBe(
			'Kaydettiğiniz andan itibaren yeni alımlarda bu fiyat önerilir; eski alımlar değişmez.'
		);
		await user.type(priceField(), '41');
		await user.click(submit());
		await waitFor(() => expect(onsaved).toHaveBeenCalled());
		expect(JSON.parse(requests[0].body!)).toEqual({ unitPrice: 41 });
		expect(success).toHaveBeenCalledWith('Fındık fiyatı 41,00 ₺/kg olarak kaydedildi.');
		expect(priceField().value).toBe('');
	});

	it('sends a backdated price at the start of that day in Istanbul', async () => {
		const { requests } = fakeFetch(saved);
		const { user } = setup();
		await user.click(screen.getByRole('checkbox', { name: 'Geçmiş bir gün için' }));
		// The picker starts at today; yesterday is one press away.
		await user.click(screen.getByRole('button', { name: /Bugün/ }));
		const yesterday = [...document.querySelectorAll('button')].find(
			(b) => b.textContent!.trim() === 'Dün'
		)!;
		await user.click(yesterday);
		await user.type(priceField(), '41');
		await user.click(submit());
		await waitFor(() => expect(requests).toHaveLength(1));
		expect(JSON.parse(requests[0].body!)).toEqual({
			unitPrice: 41,
			effectiveAt: '2026-12-14T21:00:00.000Z'
		});
		// The box clears after saving.
		await waitFor(() =>
			expect(screen.getByRole('checkbox', { name: 'Geçmiş bir gün için' })).toHaveAttribute(
				'data-state',
				'unchecked'
			)
		);
	});

	it('refuses an empty or zero price and does nothing until the field changes', async () => {
		const { requests } = fakeFetch(saved);
		const { user } = setup();
		await user.click(submit());
		expect(line()).toBe('Yeni fiyatı yazın.');
		await user.click(submit());
		await user.type(priceField(), '0');
		expect(line()).not.toBe('Yeni fiyatı yazın.');
		await user.click(submit());
		expect(line()).toBe('Yeni fiyatı yazın.');
		await user.clear(priceField());
		await user.type(priceField(), '1,555');
		expect(line()).toBe('En fazla 2 ondalık basamak girin.');
		await user.click(submit());
		expect(requests).toHaveLength(0);
	});

	it('shows the server’s refusal and keeps the value', async () => {
		fakeFetch(json(400, { error: { key: 'VALIDATION_FAILED', message: 'bad' } }));
		const { onsaved, user } = setup();
		await user.type(priceField(), '41');
		await user.click(submit());
		await waitFor(() =>
			expect(line()).toBe('Bazı alanlar hatalı. İşaretli alanları kontrol edin.')
		);
		expect(priceField().value).toBe('41,00');
		expect(onsaved).not.toHaveBeenCalled();
	});

	it('offers the product settings to administrators only', async () => {
		const admin = setup(true);
		await admin.user.click(screen.getByRole('button', { name: 'Ürün ayarları' }));
		expect(admin.oneditproduct).toHaveBeenCalled();
	});

	it('hides the product settings from members', () => {
		setup(false);
		expect(screen.queryByRole('button', { name: 'Ürün ayarları' })).not.toBeInTheDocument();
	});
});
