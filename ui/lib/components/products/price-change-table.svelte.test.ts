import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import PriceChangeTable from './price-change-table.svelte';

const rowsText = (container: HTMLElement) =>
	[...container.querySelectorAll('tbody tr')].map((tr) =>
		[...tr.querySelectorAll('td')].map((td) => td.textContent!.replace(/\s+/g, ' ').trim())
	);

describe('price change table', () => {
	// A price entered every day listed every day, most of them "—".
	it('lists newest first only the days the price changed, and the range’s first price', () => {
		const { container } = render(PriceChangeTable, {
			prices: [
				{ id: 'a', unitPrice: 40, effectiveAt: '2026-12-01T06:00:00Z' },
				{ id: 'b', unitPrice: 42.5, effectiveAt: '2026-12-02T06:00:00Z' },
				{ id: 'c', unitPrice: 42.5, effectiveAt: '2026-12-03T06:00:00Z' },
				{ id: 'd', unitPrice: 42.5, effectiveAt: '2026-12-04T06:00:00Z' },
				{ id: 'e', unitPrice: 41, effectiveAt: '2026-12-05T06:00:00Z' },
				{ id: 'f', unitPrice: 41, effectiveAt: '2026-12-06T06:00:00Z' }
			]
		});
		expect(rowsText(container)).toEqual([
			['05.12.2026 09:00', '41,00 ₺/kg', '1,50 ₺/kg'],
			['02.12.2026 09:00', '42,50 ₺/kg', '2,50 ₺/kg'],
			['01.12.2026 09:00', '40,00 ₺/kg', '—']
		]);
		expect(container.querySelectorAll('[aria-label="Artış"]')).toHaveLength(1);
		expect(container.querySelectorAll('[aria-label="Düşüş"]')).toHaveLength(1);
	});

	it('shows only the first price of a range in which it never changed', () => {
		const same = (id: string, day: string) => ({
			id,
			unitPrice: 40,
			effectiveAt: `2026-12-${day}T06:00:00Z`
		});
		const { container } = render(PriceChangeTable, {
			prices: [same('a', '01'), same('b', '02'), same('c', '03')]
		});
		expect(rowsText(container)).toEqual([['01.12.2026 09:00', '40,00 ₺/kg', '—']]);
	});

	it('says when the range has no change', () => {
		const { container } = render(PriceChangeTable, { prices: [] });
		expect(container).toHaveTextContent('Bu dönemde fiyat değişikliği yok.');
	});

	// It scrolls inside its card: the keyboard reaches it, and it says what it holds.
	it('is a named region the keyboard can scroll', () => {
		render(PriceChangeTable, {
			prices: [{ id: 'a', unitPrice: 40, effectiveAt: '2026-12-01T06:00:00Z' }]
		});
		expect(screen.getByRole('region', { name: 'Fiyat değişiklikleri' }).tabIndex).toBe(0);
	});
});
