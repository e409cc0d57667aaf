import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
	FAKE_ROW_HEIGHT as ROW,
	fakeRowLayout,
	spacerHeights as spacers,
	type FakeRowLayout
} from '$lib/components/virtual-rows/row-layout';
import type { StatementLine } from '$lib/ledger';
import StatementTable from './statement-table.svelte';

// A payout a day, oldest first, each lowering the running balance by 100.
function payouts(count: number): StatementLine[] {
	return Array.from({ length: count }, (_, i) => ({
		id: `e${i}`,
		type: 'payout',
		entryDate: '2025-12-01',
		amount: 100,
		balanceDelta: -100,
		runningBalance: -100 * (i + 1),
		voucherNo: `F${i}`
	}));
}

function show(
	lines: StatementLine[],
	tab: 'payout' | 'all' = 'payout',
	owner: 'person' | 'company' = 'person'
) {
	const calls = { edit: vi.fn(), remove: vi.fn(), open: vi.fn(), invoice: vi.fn() };
	render(StatementTable, {
		props: {
			tab,
			owner,
			lines,
			onopen: calls.open,
			onedit: calls.edit,
			onopeninvoice: calls.invoice,
			ondelete: calls.remove
		}
	});
	return { calls, user: userEvent.setup() };
}

const rendered = () => screen.getAllByTestId('statement-row');
const vouchers = () => rendered().map((r) => within(r).getAllByRole('cell')[3].textContent);

let layout: FakeRowLayout;
const scrollTo = (y: number) => layout.scrollTo(y);

describe('statement table', () => {
	beforeEach(() => {
		layout = fakeRowLayout();
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
	});
	afterEach(() => vi.restoreAllMocks());

	it('draws a screenful of a 10,000-line statement, newest first, and tells its size', async () => {
		show(payouts(10_000));
		await scrollTo(0);
		const rows = rendered();
		expect(rows.length).toBeGreaterThan(5);
		expect(rows.length).toBeLessThan(60);
		expect(vouchers().slice(0, 3)).toEqual(['F9999', 'F9998', 'F9997']);
		expect(screen.getByRole('table')).toHaveAttribute('aria-rowcount', '10001');
		expect(rows.map((r) => r.getAttribute('aria-rowindex')).slice(0, 2)).toEqual(['2', '3']);
		// The rows not drawn still take their place in the scroll range.
		expect(spacers().reduce((a, b) => a + b, 0)).toBe((10_000 - rows.length) * ROW);
	});

	it('draws the rows scrolled to, in order, with their running balances', async () => {
		show(payouts(10_000));
		// Row 5,000 of the table (line e4999) at the top of the viewport.
		await scrollTo(layout.listTop + 5000 * ROW);
		const rows = rendered();
		const first = Number(rows[0].getAttribute('aria-rowindex')) - 2;
		expect(first).toBeLessThanOrEqual(5000);
		expect(first + rows.length).toBeGreaterThan(5000 + 768 / ROW);
		// Contiguous and newest first: each row is the line before the one above.
		expect(rows.map((r) => r.dataset.entryId)).toEqual(
			rows.map((_, i) => `e${10_000 - 1 - first - i}`)
		);
		const row5000 = rows.find((r) => r.getAttribute('aria-rowindex') === '5002')!;
		expect(row5000.dataset.entryId).toBe('e4999');
		expect(row5000).toHaveTextContent('500.000 ₺');
		expect(spacers()[0]).toBe(first * ROW);
	});

	it('reaches the oldest line at the end of the list', async () => {
		show(payouts(10_000));
		await scrollTo(layout.listTop + 10_000 * ROW - 700);
		const rows = rendered();
		expect(rows.at(-1)!.dataset.entryId).toBe('e0');
		expect(rows.at(-1)).toHaveAttribute('aria-rowindex', '10001');
		expect(spacers()).toHaveLength(1);
	});

	it('draws the next rows as the focus moves down past the last one drawn', async () => {
		show(payouts(100));
		await scrollTo(0);
		const last = rendered().at(-1)!;
		const index = Number(last.getAttribute('aria-rowindex'));
		// Before the page has scrolled to it: the rows after it are drawn at once.
		within(last).getByRole('button', { name: 'İşlem seçenekleri' }).focus();
		await tick();
		expect(Number(rendered().at(-1)!.getAttribute('aria-rowindex'))).toBeGreaterThan(index + 4);
		expect(document.activeElement?.closest('tr')).toBe(last);
	});

	it('opens one shared menu for the row whose button was pressed', async () => {
		const { calls, user } = show(payouts(3));
		const [newest, middle] = rendered();
		const button = within(middle).getByRole('button', { name: 'İşlem seçenekleri' });
		await user.click(button);
		expect(button).toHaveAttribute('aria-expanded', 'true');
		const menu = await screen.findByRole('menu', { hidden: true });
		await user.click(within(menu).getByText('Sil'));
		expect(calls.remove).toHaveBeenCalledWith(expect.objectContaining({ id: 'e1' }));
		expect(calls.open).not.toHaveBeenCalled();

		await user.click(within(newest).getByRole('button', { name: 'İşlem seçenekleri' }));
		const menus = await screen.findAllByRole('menu', { hidden: true });
		expect(menus).toHaveLength(1);
		await user.click(within(menus[0]).getByText('Düzenle'));
		expect(calls.edit).toHaveBeenCalledWith(expect.objectContaining({ id: 'e2' }));
	});

	it('closes the menu with Escape and gives the focus back to the row’s button', async () => {
		const { user } = show(payouts(3));
		const button = within(rendered()[2]).getByRole('button', { name: 'İşlem seçenekleri' });
		button.focus();
		await user.keyboard('{Enter}');
		await screen.findByRole('menu', { hidden: true });
		await user.keyboard('{Escape}');
		await waitFor(() => expect(screen.queryByRole('menu', { hidden: true })).toBeNull());
		expect(button).toHaveAttribute('aria-expanded', 'false');
		await waitFor(() => expect(document.activeElement).toBe(button));
	});

	it.each([
		['a buyer’s', 'company', ['', '']],
		['a grower’s', 'person', ['0 kg', '−350 kg']]
	] as const)('shows %s custody in the account summary', async (_, owner, custody) => {
		const lines: StatementLine[] = [
			{
				id: 'a',
				type: 'sale',
				entryDate: '2025-12-01',
				payableWeightKg: 10,
				amount: 1500,
				runningBalance: -1500,
				runningDepositKg: -350
			},
			{
				id: 'b',
				type: 'collection',
				entryDate: '2025-12-02',
				amount: 1500,
				runningBalance: 0,
				runningDepositKg: 0
			}
		];
		show(lines, 'all', owner);
		await scrollTo(0);
		// "Tarih", "İşlem", "Fındık", "Emanet": the fourth cell, newest line first.
		expect(rendered().map((r) => within(r).getAllByRole('cell')[3].textContent?.trim())).toEqual(
			custody
		);
	});
});
