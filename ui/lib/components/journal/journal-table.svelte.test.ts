import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { LedgerEntry } from '$lib/ledger';
import JournalTable from './journal-table.svelte';

const entry = (id: string, name: string): LedgerEntry => ({
	id,
	type: 'payout',
	version: 1,
	entryDate: '2026-12-14',
	counterpartyId: `c-${id}`,
	counterpartyName: name,
	amount: 1500
});
const ENTRIES = [entry('e1', 'Ali Çelik'), entry('e2', 'Ayşe Kaya')];

function show() {
	const calls = { open: vi.fn(), edit: vi.fn(), customer: vi.fn(), remove: vi.fn() };
	render(JournalTable, {
		entries: ENTRIES,
		onopen: calls.open,
		onedit: calls.edit,
		onopencustomer: calls.customer,
		ondelete: calls.remove
	});
	return { calls, user: userEvent.setup() };
}

const rows = () => screen.getAllByTestId('journal-row');

describe('journal table', () => {
	beforeEach(() => {
		Element.prototype.scrollIntoView ??= () => {};
		Element.prototype.hasPointerCapture ??= () => false;
	});

	it('lets the keyboard reach each row and open it with Enter, as a click does', async () => {
		const { calls, user } = show();
		await user.tab();
		expect(document.activeElement).toBe(rows()[0]);
		await user.tab(); // the row's menu button
		await user.tab();
		expect(document.activeElement).toBe(rows()[1]);
		await user.keyboard('{Enter}');
		expect(calls.open).toHaveBeenCalledExactlyOnceWith(ENTRIES[1]);

		await user.click(within(rows()[0]).getByText('Ali Çelik'));
		expect(calls.open).toHaveBeenLastCalledWith(ENTRIES[0]);
	});

	it('leaves Enter on the row’s menu button to the menu', async () => {
		const { calls, user } = show();
		within(rows()[0]).getByRole('button', { name: 'Seçenekler' }).focus();
		await user.keyboard('{Enter}');
		expect(await screen.findByRole('menu', { hidden: true })).toBeInTheDocument();
		expect(calls.open).not.toHaveBeenCalled();
	});

	it('opens nothing on other keys', async () => {
		const { calls, user } = show();
		rows()[0].focus();
		await user.keyboard('a{Tab}');
		expect(calls.open).not.toHaveBeenCalled();
	});
});
