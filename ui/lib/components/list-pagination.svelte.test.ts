import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import ListPagination from './list-pagination.svelte';

/** What the control shows between its two buttons: page numbers and "…" for gaps. */
function shown(container: HTMLElement): string {
	const items = [...container.querySelectorAll('[data-slot="pagination-item"]')].slice(1, -1);
	return items
		.map((li) =>
			li.querySelector('[data-slot="pagination-ellipsis"]') ? '…' : li.textContent!.trim()
		)
		.join(' ');
}

const size = 50;

describe('list pagination', () => {
	it.each([
		{ pages: 2, page: 1, expected: '1 2' },
		{ pages: 6, page: 1, expected: '1 2 3 4 5 6' },
		{ pages: 6, page: 4, expected: '1 2 3 4 5 6' },
		{ pages: 7, page: 1, expected: '1 2 3 4 … 7' },
		{ pages: 7, page: 3, expected: '1 2 3 4 … 7' },
		{ pages: 7, page: 4, expected: '1 … 3 4 5 … 7' },
		{ pages: 7, page: 5, expected: '1 … 4 5 6 7' },
		{ pages: 10, page: 4, expected: '1 … 3 4 5 … 10' },
		{ pages: 10, page: 6, expected: '1 … 5 6 7 … 10' },
		{ pages: 10, page: 7, expected: '1 … 6 7 8 … 10' },
		{ pages: 10, page: 8, expected: '1 … 7 8 9 10' },
		{ pages: 10, page: 10, expected: '1 … 7 8 9 10' }
	])('on page $page of $pages shows $expected', ({ pages, page, expected }) => {
		const { container } = render(ListPagination, {
			totalItems: pages * size,
			pageSize: size,
			page,
			onPageChange: () => {}
		});
		expect(shown(container)).toBe(expected);
		expect(screen.getByRole('button', { current: 'page' })).toHaveTextContent(String(page));
	});

	it.each([
		{ totalItems: 0, visible: false },
		{ totalItems: 50, visible: false },
		{ totalItems: 51, visible: true }
	])(
		'with $totalItems items of 50 per page the control shows: $visible',
		({ totalItems, visible }) => {
			render(ListPagination, { totalItems, pageSize: size, page: 1, onPageChange: () => {} });
			expect(screen.queryByRole('navigation') !== null).toBe(visible);
		}
	);

	it('reports the chosen page and waits for the list to move', async () => {
		const user = userEvent.setup();
		const onPageChange = vi.fn();
		const { rerender } = render(ListPagination, {
			totalItems: 500,
			pageSize: size,
			page: 1,
			onPageChange
		});

		await user.click(screen.getByRole('button', { name: 'Sayfa 4' }));
		expect(onPageChange).toHaveBeenLastCalledWith(4);
		// The address has not changed yet: page 1 is still the current one.
		expect(screen.getByRole('button', { current: 'page' })).toHaveTextContent('1');

		await rerender({ page: 4 });
		expect(screen.getByRole('button', { current: 'page' })).toHaveTextContent('4');
	});

	it('steps with "Önceki" and "Sonraki", which stop at the ends', async () => {
		const user = userEvent.setup();
		const onPageChange = vi.fn();
		const { rerender } = render(ListPagination, {
			totalItems: 120,
			pageSize: size,
			page: 1,
			onPageChange
		});
		const previous = screen.getByRole('button', { name: 'Önceki sayfa' });
		const next = screen.getByRole('button', { name: 'Sonraki sayfa' });
		expect(previous).toHaveTextContent('Önceki');
		expect(next).toHaveTextContent('Sonraki');
		expect(previous).toBeDisabled();

		await user.click(next);
		expect(onPageChange).toHaveBeenLastCalledWith(2);

		await rerender({ page: 3 });
		expect(next).toBeDisabled();
		await user.click(previous);
		expect(onPageChange).toHaveBeenLastCalledWith(2);
	});
});
