import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import CustomerTabs from './customer-tabs.svelte';
import type { CustomerTab } from './tabs';

const OFFERED: CustomerTab[] = ['deposit', 'purchase', 'payout', 'collection', 'all'];

function renderTabs(active: CustomerTab = 'purchase') {
	const onselect = vi.fn();
	render(CustomerTabs, { offered: OFFERED, active, lines: [], onselect });
	return { onselect, user: userEvent.setup() };
}

const tab = (name: string) => screen.getByRole('tab', { name: new RegExp(`^${name}`) });
const focusedTab = () => document.activeElement?.getAttribute('data-tab');

describe('customer tabs', () => {
	it('are one tab stop, on the open tab', async () => {
		const { user } = renderTabs('purchase');
		const stops = screen.getAllByRole('tab').filter((t) => t.tabIndex === 0);
		expect(stops.map((t) => t.dataset.tab)).toEqual(['purchase']);
		await user.tab();
		expect(focusedTab()).toBe('purchase');
		await user.tab();
		expect(document.activeElement?.getAttribute('role')).not.toBe('tab');
	});

	it.each([
		['{ArrowRight}', 'payout'],
		['{ArrowLeft}', 'deposit'],
		['{End}', 'all'],
		['{Home}', 'deposit'],
		['{ArrowRight}{ArrowRight}{ArrowRight}', 'all']
	])('%s moves the focus to %s, and Enter opens it', async (keys, reached) => {
		const { onselect, user } = renderTabs('purchase');
		tab('Fındık alımı').focus();
		await user.keyboard(keys);
		expect(focusedTab()).toBe(reached);
		// Opening a tab moves the focus into its entry row: only a deliberate choice does.
		expect(onselect).not.toHaveBeenCalled();
		await user.keyboard('{Enter}');
		expect(onselect).toHaveBeenCalledExactlyOnceWith(reached);
	});

	it('opens a clicked tab, and does nothing for the open one', async () => {
		const { onselect, user } = renderTabs('purchase');
		await user.click(tab('Fındık alımı'));
		expect(onselect).not.toHaveBeenCalled();
		await user.click(tab('Ödeme'));
		expect(onselect).toHaveBeenCalledExactlyOnceWith('payout');
	});

	it('labels the open tab’s panel by its tab', () => {
		renderTabs('payout');
		const panel = screen.getByRole('tabpanel');
		expect(panel).toHaveAttribute('aria-labelledby', tab('Ödeme').id);
		expect(tab('Ödeme')).toHaveAttribute('aria-selected', 'true');
	});
});
