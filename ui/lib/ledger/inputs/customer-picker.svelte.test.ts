import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import type { Counterparty } from '../records';
import CustomerPicker from './customer-picker.svelte';

function customer(
	id: string,
	displayName: string,
	extra: Partial<Counterparty> = {}
): Counterparty {
	return { id, version: 1, kind: 'person', displayName, balance: 0, deposits: [], ...extra };
}

const page = (...items: Counterparty[]) =>
	json(200, { data: { items, page: 0, size: 20, totalItems: items.length, totalPages: 1 } });

const AHMET = customer('c1', 'Ahmet Yılmaz', {
	balance: -1250.5,
	deposits: [
		{ productId: 'p1', depositKg: 1000 },
		{ productId: 'p2', depositKg: 250.5 }
	]
});
const AYSE = customer('c2', 'Ayşe Kaya', { balance: 300 });

function setup(
	props: { value?: Counterparty | null; clearable?: boolean; oncreate?: (s: string) => void } = {}
) {
	const bound = $state({ value: props.value ?? null });
	render(CustomerPicker, {
		props: {
			get value() {
				return bound.value;
			},
			set value(v: Counterparty | null) {
				bound.value = v;
			},
			clearable: props.clearable,
			oncreate: props.oncreate
		}
	});
	const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
	return { bound, user, trigger: screen.getByRole('combobox') };
}

const searchBox = () => document.querySelector<HTMLInputElement>('[data-slot="command-input"]')!;
const listText = () =>
	(document.querySelector('[data-slot="command-list"]')?.textContent ?? '')
		.replace(/\s+/g, ' ')
		.trim();
const queries = (requests: Recorded[]) => requests.map((r) => new URL(r.url).search);

/** An answer that waits until the test releases it. */
function held() {
	let release!: (response: Response) => void;
	const promise = new Promise<Response>((resolve) => (release = resolve));
	return { answer: () => promise, release };
}

describe('customer picker', () => {
	beforeEach(() => {
		// jsdom has no layout; the command list scrolls its highlighted item into view.
		Element.prototype.scrollIntoView = () => {};
		vi.useFakeTimers({ shouldAdvanceTime: false });
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 'token' });
	});
	afterEach(() => {
		vi.useRealTimers();
		vi.unstubAllGlobals();
	});

	it('searches at once on opening and shows custody and balance', async () => {
		const { requests } = fakeFetch(page(AHMET, AYSE));
		const { trigger, user } = setup();
		expect(trigger).toHaveTextContent('Müşteri seçin…');
		expect(trigger).toHaveAttribute('aria-expanded', 'false');
		await user.click(trigger);
		await waitFor(() => expect(listText()).toContain('Ahmet Yılmaz'));
		expect(queries(requests)).toEqual(['?size=20']);
		expect(listText()).toContain('Emanet 1.250,5 kg · Alacağımız 1.250,50 ₺');
		expect(listText()).toContain('Emanet 0 kg · Borcumuz 300 ₺');
		expect(trigger).toHaveAttribute('aria-expanded', 'true');
	});

	it('waits for a pause in typing and sends only the last text', async () => {
		const { requests } = fakeFetch(page(AHMET));
		const { trigger, user } = setup();
		await user.click(trigger);
		await user.type(searchBox(), 'a');
		await vi.advanceTimersByTimeAsync(100);
		await user.type(searchBox(), 'h');
		await vi.advanceTimersByTimeAsync(100);
		await user.type(searchBox(), 'm');
		expect(queries(requests)).toEqual(['?size=20']);
		await vi.advanceTimersByTimeAsync(250);
		expect(queries(requests)).toEqual(['?size=20', '?q=ahm&size=20']);
	});

	it('drops the answer of an older search that arrives late', async () => {
		const slow = held();
		fakeFetch(page(), slow.answer, page(AYSE));
		const { trigger, user } = setup();
		await user.click(trigger);
		await user.type(searchBox(), 'a');
		await vi.advanceTimersByTimeAsync(250);
		await user.type(searchBox(), 'y');
		await vi.advanceTimersByTimeAsync(250);
		await waitFor(() => expect(listText()).toContain('Ayşe Kaya'));
		slow.release(page(AHMET));
		await vi.advanceTimersByTimeAsync(0);
		expect(listText()).toContain('Ayşe Kaya');
		expect(listText()).not.toContain('Ahmet');
	});

	it('shows a failed search in the list and searches again on the next keystroke', async () => {
		const { requests } = fakeFetch(
			json(503, { error: { code: 'INTERNAL_ERROR', message: 'down' } }),
			page(AHMET)
		);
		const { trigger, user } = setup();
		await user.click(trigger);
		await waitFor(() =>
			expect(listText()).toContain('Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.')
		);
		await user.type(searchBox(), 'a');
		await vi.advanceTimersByTimeAsync(250);
		await waitFor(() => expect(listText()).toContain('Ahmet Yılmaz'));
		expect(requests).toHaveLength(2);
	});

	it('says nothing was found only when the list has no item at all', async () => {
		fakeFetch(page());
		const { trigger, user } = setup();
		await user.click(trigger);
		await waitFor(() => expect(listText()).toBe('Bu aramayla müşteri bulunamadı.'));
	});

	it('offers to create a customer from the search text instead of the empty text', async () => {
		fakeFetch(page());
		const oncreate = vi.fn();
		const { trigger, user } = setup({ oncreate });
		await user.click(trigger);
		await waitFor(() => expect(listText()).toContain('Yeni müşteri ekle'));
		await user.type(searchBox(), 'Bir İki');
		await vi.advanceTimersByTimeAsync(250);
		await waitFor(() => expect(listText()).toContain('“Bir İki” adlı yeni müşteri ekle'));
		expect(listText()).not.toContain('bulunamadı');
		await user.click(screen.getByText('“Bir İki” adlı yeni müşteri ekle'));
		expect(oncreate).toHaveBeenCalledWith('Bir İki');
		expect(trigger).toHaveAttribute('aria-expanded', 'false');
	});

	it('chooses a customer, marks it, and clears it when clearable', async () => {
		fakeFetch(page(AHMET, AYSE));
		const { bound, trigger, user } = setup({ clearable: true });
		await user.click(trigger);
		await waitFor(() => expect(listText()).toContain('Ayşe Kaya'));
		expect(listText()).not.toContain('Seçimi kaldır');
		await user.click(screen.getByText('Ayşe Kaya'));
		expect(bound.value?.id).toBe('c2');
		expect(trigger).toHaveTextContent('Ayşe Kaya');

		await user.click(trigger);
		await waitFor(() => expect(listText()).toContain('Seçimi kaldır'));
		await user.click(screen.getByText('Seçimi kaldır'));
		expect(bound.value).toBeNull();
		expect(trigger).toHaveTextContent('Müşteri seçin…');
	});
	it.each([
		['on opening, when the list comes after the create item', '', [AHMET, AYSE], 'c1'],
		['after typing, when an earlier row comes second', 'ay', [AYSE, AHMET], 'c2']
	])(
		'selects the first result as it arrives %s, so Enter chooses it',
		async (_, typed, found, id) => {
			const slow = held();
			fakeFetch(typed ? page(AHMET) : slow.answer, slow.answer);
			const { bound, trigger, user } = setup({ oncreate: vi.fn() });
			await user.click(trigger);
			if (typed) {
				await waitFor(() => expect(listText()).toContain('Ahmet Yılmaz'));
				await user.type(searchBox(), typed);
				await vi.advanceTimersByTimeAsync(250);
			}
			slow.release(page(...found));
			// jsdom has no layout to find the search box's focus by itself.
			await user.click(searchBox());
			await vi.advanceTimersByTimeAsync(0);
			const name = found[0].displayName;
			expect(listText().startsWith(name)).toBe(true);
			const row = screen.getByText(name).closest('[data-command-item]')!;
			expect(row).toHaveAttribute('aria-selected', 'true');
			await user.keyboard('{Enter}');
			expect(bound.value?.id).toBe(id);
		}
	);
});
