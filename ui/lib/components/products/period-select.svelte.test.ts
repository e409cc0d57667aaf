import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import PeriodSelect from './period-select.svelte';

const PRICES = ['month', 'season', 'last-season', 'all'] as const;

describe('period select', () => {
	beforeAll(() => {
		// jsdom lacks these; the select's list uses them.
		Element.prototype.scrollIntoView = () => {};
		Element.prototype.hasPointerCapture = () => false;
	});

	it.each([
		{ value: 'all', label: 'Tümü' },
		{ value: 'season', label: 'Bu sezon' },
		{ value: 'today', label: 'Bu sezon' },
		{ value: null, label: 'Bu sezon' }
	])('shows "$label" for $value', ({ value, label }) => {
		render(PeriodSelect, { value, offered: PRICES, onchange: () => {} });
		expect(screen.getByRole('combobox', { name: 'Dönem' })).toHaveTextContent(label);
	});

	it('offers its presets in the table’s order and reports the choice', async () => {
		const onchange = vi.fn();
		const user = userEvent.setup();
		render(PeriodSelect, {
			value: 'season',
			offered: ['all', 'month', 'last-season', 'season'],
			onchange
		});
		await user.click(screen.getByRole('combobox', { name: 'Dönem' }));
		const options = screen.getAllByRole('option', { hidden: true });
		const labels = options.map((o) => o.textContent!.trim());
		expect(labels).toEqual(['Bu ay', 'Bu sezon', 'Geçen sezon', 'Tümü']);
		await user.click(options[labels.indexOf('Geçen sezon')]);
		expect(onchange).toHaveBeenCalledWith('last-season');
	});

	it('shows the custom bounds with day pickers', () => {
		render(PeriodSelect, {
			value: 'custom',
			offered: ['season', 'custom'],
			onchange: () => {},
			from: '2026-11-03',
			to: '2026-12-01',
			onrangechange: () => {}
		});
		expect(screen.getByRole('combobox', { name: 'Dönem' })).toHaveTextContent('Tarih aralığı');
		expect(screen.getByRole('button', { name: /3 Kasım 2026/ })).toBeInTheDocument();
		expect(screen.getByRole('button', { name: /1 Aralık 2026/ })).toBeInTheDocument();
	});
});
