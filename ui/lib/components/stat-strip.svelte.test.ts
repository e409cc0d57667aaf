import { render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import StatStrip from './stat-strip.svelte';
import type { StatCell } from './stat-strip';

const cells: StatCell[] = [
	{ label: 'Depodaki fındık', value: '−120 kg', hint: 'Gelen − satılan', alert: true },
	{ label: 'Alacağımız', value: '12.500 ₺', hint: '3 hesap' },
	{ label: 'Net', value: '4.000 ₺' }
];

/** The cell whose label is `label`, as the strip identifies its cells. */
function cell(label: string): HTMLElement {
	return screen.getByText(label, { selector: 'dt' }).parentElement!;
}

describe('stat strip', () => {
	it('shows each cell’s label, value and hint, in order', () => {
		const { container } = render(StatStrip, { cells });
		const labels = [...container.querySelectorAll('dt')].map((dt) => dt.textContent);
		expect(labels).toEqual(['Depodaki fındık', 'Alacağımız', 'Net']);

		const stock = within(cell('Depodaki fındık'));
		expect(stock.getByText('−120 kg')).toHaveClass('tabular-nums');
		expect(stock.getByText('Gelen − satılan')).toBeInTheDocument();
	});

	it('leaves out the hint line of a cell without a hint', () => {
		render(StatStrip, { cells });
		const net = cell('Net');
		expect(net.querySelectorAll('dd')).toHaveLength(1);
		expect(net.querySelector('dd')).toHaveTextContent('4.000 ₺');
	});

	it('colours only the values of alert cells', () => {
		render(StatStrip, { cells });
		expect(within(cell('Depodaki fındık')).getByText('−120 kg')).toHaveClass('text-destructive');
		expect(within(cell('Alacağımız')).getByText('12.500 ₺')).not.toHaveClass('text-destructive');
		expect(within(cell('Net')).getByText('4.000 ₺')).not.toHaveClass('text-destructive');
	});

	// Cutting them hid what a figure means on ordinary windows; the strip's
	// columns leave them room, and a long one takes a second line.
	it('never cuts labels and hints', () => {
		render(StatStrip, { cells });
		expect(screen.getByText('Depodaki fındık', { selector: 'dt' })).not.toHaveClass('truncate');
		expect(screen.getByText('Gelen − satılan')).not.toHaveClass('truncate');
	});

	it.each([1, 4, 6])('shows %i placeholder cells of two bars each while loading', (n) => {
		const { container } = render(StatStrip, { cells, loading: true, placeholders: n });
		const placeholders = container.querySelectorAll('[data-slot="stat-placeholder"]');
		expect(placeholders).toHaveLength(n);
		for (const p of placeholders) {
			expect(p.querySelectorAll('[data-slot="skeleton"]')).toHaveLength(2);
		}
		expect(container.querySelector('dl')).toBeNull();
		expect(screen.queryByText('12.500 ₺')).toBeNull();
		expect(container.querySelector('[aria-busy="true"]')).not.toBeNull();
	});

	it('replaces the placeholders with the figures once loaded', async () => {
		const { container, rerender } = render(StatStrip, { cells: [], loading: true });
		await rerender({ cells, loading: false });
		expect(container.querySelector('[data-slot="stat-placeholder"]')).toBeNull();
		expect(within(cell('Net')).getByText('4.000 ₺')).toBeInTheDocument();
	});

	it('keeps a cell’s element when its value changes, since cells are identified by label', async () => {
		const { rerender } = render(StatStrip, { cells });
		const before = cell('Net');
		await rerender({ cells: [{ label: 'Net', value: '5.000 ₺' }, ...cells.slice(0, 2)] });
		expect(cell('Net')).toBe(before);
		expect(before).toHaveTextContent('5.000 ₺');
	});
});
