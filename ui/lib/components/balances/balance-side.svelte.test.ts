import { render, screen, within } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
	FAKE_ROW_HEIGHT,
	fakeRowLayout,
	spacerHeights,
	type FakeRowLayout
} from '$lib/components/virtual-rows/row-layout';
import BalanceSide from './balance-side.svelte';
import { lines } from './fixtures';

const side = (n: number) => ({
	title: 'Bize borçlu',
	subtitle: 'Alacaklarımız',
	lines: lines('c', n),
	total: 0
});
const shown = () =>
	screen
		.getAllByTestId('balance-line')
		.map(
			(row) => within(row).getAllByRole('cell')[0].textContent + ' ' + row.dataset.counterpartyId
		);

describe('a balance list', () => {
	let layout: FakeRowLayout;
	beforeEach(() => (layout = fakeRowLayout(200)));
	afterEach(() => vi.restoreAllMocks());

	it('draws a screenful of 3,000 accounts and tells the list’s size', async () => {
		render(BalanceSide, { props: { side: side(3000), kind: 'money', filter: '' } });
		await layout.scrollTo(0);
		const rows = shown();
		expect(rows.length).toBeLessThan(60);
		expect(rows.slice(0, 2)).toEqual(['1 c1', '2 c2']);
		expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '3000');
		expect(spacerHeights().reduce((a, b) => a + b, 0)).toBe((3000 - rows.length) * FAKE_ROW_HEIGHT);
		expect(screen.getByText('Alacaklarımız · 3000 hesap')).toBeInTheDocument();
	});

	it('reaches the last account by scrolling, rank and all', async () => {
		render(BalanceSide, { props: { side: side(3000), kind: 'money', filter: '' } });
		await layout.scrollTo(layout.listTop + 3000 * FAKE_ROW_HEIGHT - 500);
		const last = screen.getAllByTestId('balance-line').at(-1)!;
		expect(last).toHaveAttribute('aria-rowindex', '3000');
		expect(shown().at(-1)).toBe('3000 c3000');
	});

	it('windows the filtered list with the unfiltered ranks', async () => {
		render(BalanceSide, { props: { side: side(3000), kind: 'money', filter: 'Müşteri 29' } });
		await layout.scrollTo(0);
		// "Müşteri 29", "Müşteri 290" … "Müşteri 2999": 111 accounts.
		expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '111');
		expect(shown().slice(0, 3)).toEqual(['29 c29', '290 c290', '291 c291']);
	});
});
