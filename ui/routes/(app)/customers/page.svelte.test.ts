import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Counterparty } from '$lib/ledger';
import CustomerListPage from './+page.svelte';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	url: new URL('http://app/customers')
}));
vi.mock('$app/navigation', () => ({ goto: nav.goto }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return nav.url;
		}
	}
}));

const ALI: Counterparty = {
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Kaya',
	balance: 0,
	deposits: []
};

/** The page on an answer for `q`; `answer(q)` hands it a later one, as a finished load does. */
function show(q = '') {
	const list = { items: [ALI], page: 0, size: 25, totalItems: 1, totalPages: 1 };
	const state = $state({ data: { q, sort: 'lastName', list, products: [], productsError: null } });
	render(CustomerListPage, {
		props: {
			get data() {
				return state.data;
			}
		} as never
	});
	const answer = (next: string) => {
		state.data = { ...state.data, q: next };
		flushSync();
	};
	return { answer, user: userEvent.setup() };
}

const search = () => screen.getByRole('textbox', { name: 'Müşteri ara' }) as HTMLInputElement;
const lastAddress = () => (nav.goto.mock.calls.at(-1) as unknown[] | undefined)?.[0];

describe('customer list page', () => {
	afterEach(() => nav.goto.mockClear());

	it('keeps letters typed after a late answer while the search field has the focus', async () => {
		const { answer, user } = show();
		await user.type(search(), 'ali');
		await waitFor(() => expect(lastAddress()).toBe('/customers?q=ali'));
		await user.type(search(), ' k');

		answer('ali');
		expect(search().value).toBe('ali k');
		await waitFor(() => expect(lastAddress()).toBe('/customers?q=ali+k'));
		answer('ali k');
		expect(search().value).toBe('ali k');
	});

	it('follows the address while the field is not in use', async () => {
		const { answer, user } = show('ali');
		expect(search().value).toBe('ali');
		await user.click(search());
		await user.tab();
		answer('veli');
		expect(search().value).toBe('veli');
	});
});
