import { CalendarDate } from '@internationalized/date';
import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import Calendar from './calendar.svelte';

const december = new CalendarDate(2026, 12, 15);

function dayButton(container: HTMLElement, day: number): HTMLElement {
	const cells = [...container.querySelectorAll<HTMLElement>('[data-bits-day]')];
	const match = cells.find(
		(el) => el.textContent!.trim() === String(day) && !el.hasAttribute('data-outside-month')
	);
	if (!match) throw new Error(`no day ${day}`);
	return match;
}

describe('calendar', () => {
	it('speaks Turkish and starts the week on Monday', () => {
		const { container } = render(Calendar, { type: 'single', placeholder: december });
		const weekdays = [...container.querySelectorAll('th')].map((th) => th.textContent!.trim());
		expect(weekdays).toEqual(['Pzt', 'Sal', 'Çar', 'Per', 'Cum', 'Cmt', 'Paz']);
		expect(screen.getByText('Aralık 2026')).toBeInTheDocument();
		// 1 December 2026 is a Tuesday: the first row opens with Monday 30 November.
		const firstRow = container.querySelector('tbody tr')!;
		expect(firstRow.querySelector('[data-bits-day]')).toHaveTextContent('30');
	});

	it('offers month and year drop-downs with Turkish month names', () => {
		render(Calendar, {
			type: 'single',
			placeholder: december,
			captionLayout: 'dropdown',
			years: [2025, 2026]
		});
		const month = screen.getByRole('combobox', { name: 'Ay seçin' }) as HTMLSelectElement;
		expect([...month.options].map((o) => o.text.trim())).toContain('Ocak');
		expect(month.selectedOptions[0].text.trim()).toBe('Aralık');
		const year = screen.getByRole('combobox', { name: 'Yıl seçin' }) as HTMLSelectElement;
		expect([...year.options].map((o) => o.value)).toEqual(['2025', '2026']);
	});

	it('picks a day and refuses days after the latest allowed one', async () => {
		const user = userEvent.setup();
		const onValueChange = vi.fn();
		const { container } = render(Calendar, {
			type: 'single',
			placeholder: december,
			maxValue: december,
			onValueChange
		});

		expect(dayButton(container, 16)).toHaveAttribute('data-disabled');
		await user.click(dayButton(container, 16));
		expect(onValueChange).not.toHaveBeenCalled();

		await user.click(dayButton(container, 10));
		expect(onValueChange).toHaveBeenLastCalledWith(new CalendarDate(2026, 12, 10));
		expect(dayButton(container, 10)).toHaveAttribute('data-selected');
	});
});
