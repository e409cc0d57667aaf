import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import ProductDialog from './product-dialog.svelte';

const FINDIK: Product = { id: 'p1', name: 'Fındık', version: 4, baseYieldRate: 50, vatRate: 1 };

function setup(product: Product | null = null) {
	const onsaved = vi.fn();
	const state = $state({ open: true });
	render(ProductDialog, {
		props: {
			get open() {
				return state.open;
			},
			set open(v: boolean) {
				state.open = v;
			},
			product,
			onsaved
		}
	});
	return { state, onsaved, user: userEvent.setup() };
}

const input = (label: string | RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const yieldBox = () => screen.getByRole('checkbox', { name: 'Randımana göre alınır' });
const save = () => screen.getByRole('button', { name: 'Kaydet' });

describe('product dialog', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' }));
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('starts a new product bought by yield at base 50 without VAT', () => {
		setup();
		expect(screen.getByText('Yeni ürün')).toBeInTheDocument();
		expect(input('Ürün adı').value).toBe('');
		expect(yieldBox()).toHaveAttribute('data-state', 'checked');
		expect(input('Baz randıman').value).toBe('50');
		expect(input(/^KDV oranı/).value).toBe('');
	});

	it('starts from the product being edited', () => {
		setup({ ...FINDIK, baseYieldRate: null });
		expect(screen.getByText('Ürünü düzenle')).toBeInTheDocument();
		expect(input('Ürün adı').value).toBe('Fındık');
		expect(yieldBox()).toHaveAttribute('data-state', 'unchecked');
		expect(screen.queryByLabelText('Baz randıman')).not.toBeInTheDocument();
		expect(input(/^KDV oranı/).value).toBe('1');
	});

	it('shows every failed check at once and sends nothing', async () => {
		const { requests } = fakeFetch(json(201, { data: FINDIK }));
		const { user } = setup();
		await user.clear(input('Baz randıman'));
		await user.type(input('Baz randıman'), '100,5');
		await user.type(input(/^KDV oranı/), '101');
		await user.click(save());
		expect(screen.getByText('Ürün adını yazın.')).toBeInTheDocument();
		expect(screen.getByText('0 ile 100 arasında bir randıman yazın.')).toBeInTheDocument();
		expect(screen.getByText('En fazla 100 olabilir.')).toBeInTheDocument();
		expect(requests).toHaveLength(0);

		// Editing a field into a valid value takes its error away.
		await user.clear(input(/^KDV oranı/));
		await user.type(input(/^KDV oranı/), '10');
		expect(screen.queryByText('En fazla 100 olabilir.')).not.toBeInTheDocument();
		expect(screen.getByText('0 ile 100 arasında bir randıman yazın.')).toBeInTheDocument();
	});

	it.each([
		{ typed: '0', error: '0 ile 100 arasında bir randıman yazın.' },
		{ typed: '', error: '0 ile 100 arasında bir randıman yazın.' },
		{ typed: '50,555', error: 'En fazla 2 ondalık basamak girin.' }
	])('refuses a base yield of "$typed"', async ({ typed, error }) => {
		const { requests } = fakeFetch(json(201, { data: FINDIK }));
		const { user } = setup();
		await user.type(input('Ürün adı'), 'Fındık');
		await user.clear(input('Baz randıman'));
		if (typed) await user.type(input('Baz randıman'), typed);
		await user.click(save());
		expect(screen.getByText(error)).toBeInTheDocument();
		expect(requests).toHaveLength(0);
	});

	it('ignores an unreadable base yield once the box is cleared, and sends nulls', async () => {
		const created = { ...FINDIK, id: 'p2', name: 'Ceviz', baseYieldRate: null, vatRate: null };
		const { requests } = fakeFetch(json(201, { data: created }));
		const success = vi.spyOn(toast, 'success');
		const { state, onsaved, user } = setup();
		await user.type(input('Ürün adı'), '  Ceviz ');
		await user.type(input('Baz randıman'), 'x');
		await user.click(yieldBox());
		await user.click(save());
		await waitFor(() => expect(onsaved).toHaveBeenCalledWith(created));
		expect(JSON.parse(requests[0].body!)).toEqual({
			name: 'Ceviz',
			baseYieldRate: null,
			vatRate: null
		});
		expect(success).toHaveBeenCalledWith('Ceviz eklendi.');
		expect(state.open).toBe(false);
	});

	it('accepts a base yield of 100 and edits with the version', async () => {
		const { requests } = fakeFetch(json(200, { data: { ...FINDIK, baseYieldRate: 100 } }));
		const success = vi.spyOn(toast, 'success');
		const { onsaved, user } = setup(FINDIK);
		await user.clear(input('Baz randıman'));
		await user.type(input('Baz randıman'), '100');
		await user.click(save());
		await waitFor(() => expect(onsaved).toHaveBeenCalled());
		expect(requests[0].method).toBe('PUT');
		expect(requests[0].url).toBe('http://api.test/api/v1/products/p1');
		expect(requests[0].headers['if-match']).toBe('"4"');
		expect(JSON.parse(requests[0].body!)).toEqual({
			name: 'Fındık',
			baseYieldRate: 100,
			vatRate: 1
		});
		expect(success).toHaveBeenCalledWith('Ürün kaydedildi.');
	});

	it('stays open on a duplicate name', async () => {
		fakeFetch(json(409, { error: { key: 'CONFLICT', message: 'name taken' } }));
		const { state, onsaved, user } = setup();
		await user.type(input('Ürün adı'), 'Fındık');
		await user.click(save());
		await waitFor(() =>
			expect(screen.getByText('Bu adla bir ürün zaten var.')).toBeInTheDocument()
		);
		expect(state.open).toBe(true);
		expect(input('Ürün adı').value).toBe('Fındık');
		expect(onsaved).not.toHaveBeenCalled();
	});

	it('shows a refused right with its text', async () => {
		fakeFetch(json(403, { error: { key: 'ORG_ADMIN_REQUIRED', message: 'admin only' } }));
		const { user } = setup();
		await user.type(input('Ürün adı'), 'Fındık');
		await user.click(save());
		await waitFor(() =>
			expect(
				screen.getByText('Bu işlem için işletme yöneticisi olmanız gerekiyor.')
			).toBeInTheDocument()
		);
	});
});
