import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import type { Counterparty } from '$lib/ledger';
import CustomerForm from './customer-form.svelte';

const saved = (extra: Partial<Counterparty> = {}): Counterparty => ({
	id: 'c9',
	version: 3,
	kind: 'person',
	displayName: 'Bir İki Üç',
	balance: 0,
	deposits: [],
	...extra
});

function setup(props: { customer?: Counterparty | null; initialName?: string } = {}) {
	const onsaved = vi.fn();
	const state = $state({ open: true });
	render(CustomerForm, {
		props: {
			get open() {
				return state.open;
			},
			set open(v: boolean) {
				state.open = v;
			},
			customer: props.customer ?? null,
			initialName: props.initialName ?? '',
			onsaved
		}
	});
	return { state, onsaved, user: userEvent.setup() };
}

const field = (label: string | RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const submitButton = (name: string) => screen.getByRole('button', { name });

describe('customer form', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' });
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('prefills a new person from the search text and keeps the title for a company', async () => {
		const { user } = setup({ initialName: 'Bir İki Üç' });
		expect(screen.getByText('Yeni müşteri')).toBeInTheDocument();
		expect(field('Ad').value).toBe('Bir');
		expect(field('Soyad').value).toBe('İki Üç');
		await waitFor(() => expect(document.activeElement).toBe(field('Ad')));
		await user.click(screen.getByRole('radio', { name: 'Şirket (alıcı)' }));
		expect(field('Şirket unvanı').value).toBe('Bir İki Üç');
		expect(
			screen.getByRole('button', { name: 'Yetkili kişi, adres, not ekle' })
		).toBeInTheDocument();
	});

	it('starts empty as a person without a search text', () => {
		setup();
		expect(field('Ad').value).toBe('');
		expect(field('Soyad').value).toBe('');
		expect(screen.getByRole('radio', { name: 'Şahıs (müstahsil)' })).toHaveAttribute(
			'data-state',
			'on'
		);
		expect(screen.queryByLabelText('TC kimlik no')).not.toBeInTheDocument();
	});

	it('shows failed checks under their fields, expands the extras for the ID, and sends nothing', async () => {
		const { requests } = fakeFetch(json(201, { data: saved() }));
		const { user } = setup({ initialName: 'Tek' });
		await user.click(screen.getByRole('button', { name: 'TC kimlik no, adres, not ekle' }));
		await user.type(field('TC kimlik no'), '1234567890');
		await user.click(screen.getByRole('button', { name: 'Ek bilgileri gizle' }));
		await user.click(submitButton('Müşteriyi ekle'));
		expect(screen.getByText('Soyadı yazın.')).toBeInTheDocument();
		expect(screen.getByText('TC kimlik no 11 haneli olmalı.')).toBeInTheDocument();
		expect(field('TC kimlik no')).toHaveAttribute('aria-invalid', 'true');
		expect(field('Soyad')).toHaveAttribute('aria-invalid', 'true');
		expect(requests).toHaveLength(0);
	});

	it('creates the customer, announces it and hands it over', async () => {
		const { requests } = fakeFetch(json(201, { data: saved() }));
		const success = vi.spyOn(toast, 'success');
		const { state, onsaved, user } = setup({ initialName: 'Bir İki Üç' });
		await user.type(field(/^Telefon/), ' 0532 111 22 33 ');
		await user.click(submitButton('Müşteriyi ekle'));
		await waitFor(() => expect(onsaved).toHaveBeenCalledWith(saved()));
		expect(requests[0].method).toBe('POST');
		expect(JSON.parse(requests[0].body!)).toEqual({
			kind: 'person',
			firstName: 'Bir',
			lastName: 'İki Üç',
			companyName: null,
			taxNumber: null,
			taxOffice: null,
			phone: '0532 111 22 33',
			nationalId: null,
			address: null,
			notes: null
		});
		expect(success).toHaveBeenCalledWith('Bir İki Üç eklendi.');
		expect(state.open).toBe(false);
	});

	it('names a national ID that is taken, shows the field, and keeps the input', async () => {
		fakeFetch(
			json(409, {
				error: {
					key: 'CONFLICT',
					message: 'duplicate national id',
					details: [{ field: 'nationalId', message: 'already used' }]
				}
			})
		);
		const { state, onsaved, user } = setup({ initialName: 'Ali Veli' });
		await user.click(screen.getByRole('button', { name: 'TC kimlik no, adres, not ekle' }));
		await user.type(field('TC kimlik no'), '12345678901');
		await user.click(screen.getByRole('button', { name: 'Ek bilgileri gizle' }));
		await user.click(submitButton('Müşteriyi ekle'));
		await waitFor(() =>
			expect(screen.getByText('Bu TC kimlik no başka bir müşteride kayıtlı.')).toBeInTheDocument()
		);
		expect(field('TC kimlik no').value).toBe('12345678901');
		expect(field('TC kimlik no')).toHaveAttribute('aria-invalid', 'true');
		expect(state.open).toBe(true);
		expect(onsaved).not.toHaveBeenCalled();
		expect(submitButton('Müşteriyi ekle')).toBeEnabled();
	});

	it('updates an existing customer with its version and shows a stale version', async () => {
		const existing = saved({
			kind: 'company',
			companyName: 'Fabrika',
			firstName: 'Ali',
			displayName: 'Fabrika'
		});
		const { requests } = fakeFetch(
			json(412, { error: { key: 'PRECONDITION_FAILED', message: 'stale' } })
		);
		const { user } = setup({ customer: existing });
		expect(screen.getByText('Müşteriyi düzenle')).toBeInTheDocument();
		// A company with a contact person opens with the extra fields shown.
		expect(field('Yetkili adı').value).toBe('Ali');
		await user.click(submitButton('Kaydet'));
		await waitFor(() =>
			expect(
				screen.getByText(
					'Bu kayıt siz düzenlerken başka biri tarafından değiştirildi. Sayfayı yenileyip tekrar deneyin.'
				)
			).toBeInTheDocument()
		);
		expect(requests[0].method).toBe('PUT');
		expect(requests[0].url).toBe('http://api.test/api/v1/counterparties/c9');
		expect(requests[0].headers['if-match']).toBe('"3"');
	});

	it('shows an unreachable server in the banner', async () => {
		fakeFetch(new TypeError('Failed to fetch'));
		const { user } = setup({ initialName: 'Ali Veli' });
		await user.click(submitButton('Müşteriyi ekle'));
		await waitFor(() =>
			expect(
				screen.getByText('Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.')
			).toBeInTheDocument()
		);
	});
});
