import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import PriceChangeTable from './price-change-table.svelte';

const rowsText = (container: HTMLElement) =>
	[...container.querySelectorAll('tbody tr')].map((tr) =>
		[...tr.querySelectorAll('td')].map((td) => td.textContent!.replace(/\s+/g, ' ').trim())
	);

describe('price change table', () => {
	it('lists newest first with arrows for real changes only', () => {
		const { container } = render(PriceChangeTable, {
			prices: [
				{ id: 'a', unitPrice: 40, effectiveAt: '2026-12-01T06:00:00Z' },
				{ id: 'b', unitPrice: 42.5, effectiveAt: '2026-12-02T06:00:00Z' },
				{ id: 'c', unitPrice: 42.5, effectiveAt: '2026-12-03T06:00:00Z' }
			]
		});
		expect(rowsText(container)).toEqual([
			['03.12.2026 09:00', '42,50 ₺/kg', '—'],
			['02.12.2026 09:00', '42,50 ₺/kg', '2,50 ₺/kg'],
			['01.12.2026 09:00', '40,00 ₺/kg', '—']
		]);
		expect(container.querySelector('[aria-label="Artış"]')).not.toBeNull();
	});

	it('says when the range has no change', () => {
		const { container } = render(PriceChangeTable, { prices: [] });
		expect(container).toHaveTextContent('Bu dönemde fiyat değişikliği yok.');
	});
});
