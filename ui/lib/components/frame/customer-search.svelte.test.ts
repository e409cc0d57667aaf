import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { API_ERROR_MESSAGES, configureApi } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import CustomerSearch from './customer-search.svelte';

const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));

const customer = (id: string, displayName: string, depositKgs: number[], balance = 0) => ({
	id,
	version: 1,
	kind: 'person',
	displayName,
	balance,
	deposits: depositKgs.map((depositKg, i) => ({ productId: `p${i}`, depositKg }))
});

const page = (...items: unknown[]) =>
	json(200, { data: { items, page: 0, size: 12, totalItems: items.length, totalPages: 1 } });

/** Answers by query: "" lists everyone, "ay" finds Ayşe. */
function answerByQuery(request: Recorded) {
	const q = new URL(request.url).searchParams.get('q');
	return Promise.resolve(
		q === null
			? page(customer('1', 'Ali Çelik', [120.5, -20.5]), customer('2', 'Ayşe Kaya', [250]))
			: page(customer('2', 'Ayşe Kaya', [250], -1500))
	);
}

describe('customer search palette', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 'tok' });
		// jsdom has no layout; the palette scrolls its highlighted row into view.
		Element.prototype.scrollIntoView ??= () => {};
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		goto.mockClear();
	});

	it('lists the first 12 at once on opening, then the matches under "Sonuçlar"', async () => {
		const { requests } = fakeFetch(answerByQuery);
		const user = userEvent.setup();
		render(CustomerSearch);
		await user.click(screen.getByRole('button', { name: /Müşteri ara/ }));

		const dialog = await screen.findByRole('dialog');
		expect(within(dialog).getByText('Müşteri ara')).toBeInTheDocument();
		await within(dialog).findByText('Müşteriler');
		expect(new URL(requests[0].url).search).toBe('?size=12');
		// Ali's custody sums to 100 kg and shows; there is no local filtering.
		expect(within(dialog).getByText('Ali Çelik')).toBeInTheDocument();
		expect(within(dialog).getByText(/^100 kg$/)).toBeInTheDocument();

		await user.type(within(dialog).getByPlaceholderText('Ad, telefon ya da TC no…'), 'ay');
		await vi.waitFor(() => expect(within(dialog).queryByText('Ali Çelik')).toBeNull());
		expect(within(dialog).getByText('Sonuçlar')).toBeInTheDocument();
		// One search for the typed word, none per keystroke.
		expect(requests.map((r) => new URL(r.url).searchParams.get('q'))).toEqual([null, 'ay']);
		expect(new URL(requests[1].url).searchParams.get('size')).toBe('12');
	});

	it('shows no quantity for a customer whose custody sums to 0 kg', async () => {
		fakeFetch(page(customer('3', 'Hasan Uçar', [40, -40])));
		const user = userEvent.setup();
		render(CustomerSearch);
		await user.click(screen.getByRole('button', { name: /Müşteri ara/ }));
		const row = (await screen.findByText('Hasan Uçar')).closest('[data-command-item]')!;
		expect(row.textContent).not.toMatch(/kg/);
	});

	it('shows the failure in place of the list', async () => {
		fakeFetch(new TypeError('Failed to fetch'));
		const user = userEvent.setup();
		render(CustomerSearch);
		await user.click(screen.getByRole('button', { name: /Müşteri ara/ }));
		const dialog = await screen.findByRole('dialog');
		const message = await within(dialog).findByText(API_ERROR_MESSAGES.NETWORK);
		expect(message).toHaveClass('text-destructive');
		expect(within(dialog).queryByText('Müşteri bulunamadı.')).toBeNull();
	});

	it('opens the chosen customer and clears the query; Ctrl+K toggles', async () => {
		fakeFetch(answerByQuery);
		const user = userEvent.setup();
		render(CustomerSearch);
		await user.keyboard('{Control>}k{/Control}');
		const dialog = await screen.findByRole('dialog');
		await user.click(await within(dialog).findByText('Ayşe Kaya'));
		expect(goto).toHaveBeenCalledWith('/customers/2');
		await vi.waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

		await user.keyboard('{Control>}K{/Control}');
		const again = await screen.findByRole('dialog');
		expect(within(again).getByPlaceholderText('Ad, telefon ya da TC no…')).toHaveValue('');
		await user.click(within(again).getByText('Yeni müşteri ekle'));
		expect(goto).toHaveBeenLastCalledWith('/customers?new=1');
	});
	it.each([
		['the list of everyone', '', '/customers/1'],
		['the matches of a typed name', 'ay', '/customers/2']
	])('selects the first result as %s arrives, so Enter opens it', async (_, typed, path) => {
		// Every answer waits, so the list is still empty (only "Yeni müşteri ekle") when typing ends.
		const answers: (() => void)[] = [];
		fakeFetch(
			(request) => new Promise((resolve) => answers.push(() => resolve(answerByQuery(request))))
		);
		const user = userEvent.setup();
		render(CustomerSearch);
		await user.keyboard('{Control>}k{/Control}');
		const dialog = await screen.findByRole('dialog');
		// jsdom has no layout to find the query field's focus by itself.
		await user.click(within(dialog).getByRole('combobox'));
		if (typed) {
			await vi.waitFor(() => expect(answers).toHaveLength(1));
			await user.type(within(dialog).getByRole('combobox'), typed);
			await vi.waitFor(() => expect(answers).toHaveLength(2));
		}
		await vi.waitFor(() => expect(answers.length).toBeGreaterThan(0));
		for (const answer of answers) answer();

		const first = path === '/customers/1' ? 'Ali Çelik' : 'Ayşe Kaya';
		const row = (await within(dialog).findByText(first)).closest('[data-command-item]')!;
		await vi.waitFor(() => expect(row).toHaveAttribute('aria-selected', 'true'));
		await user.keyboard('{Enter}');
		expect(goto).toHaveBeenCalledWith(path);
	});
});
