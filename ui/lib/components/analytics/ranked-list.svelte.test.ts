import { render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { formatKg } from '$lib/format';
import RankedList, { type RankedListVariant } from './ranked-list.svelte';

const item = (id: string, name: string, value: number) => ({ counterpartyId: id, name, value });

function show(items: ReturnType<typeof item>[], variant?: RankedListVariant) {
	render(RankedList, { props: { items, format: (v: number) => formatKg(v), variant } });
	return screen.queryAllByRole('listitem').map((li) => {
		const link = within(li).getByRole('link');
		expect(within(li).getByTestId('ranked-item')).toBe(link);
		const bar = li.querySelector<HTMLElement>('[data-slot="ranked-bar"]')!;
		return {
			href: link.getAttribute('href'),
			text: link.textContent?.replace(/\s+/g, ' ').trim(),
			width: bar.style.width
		};
	});
}

describe('RankedList', () => {
	it.each([undefined, 'plain', 'rows'] as const)(
		'lists each customer with initials, value and a bar relative to the largest (%s)',
		(variant) => {
			expect(
				show([item('c1', 'ismail  Şahin', 3000), item('c2', 'Çınar Tarım A.Ş.', 750.5)], variant)
			).toEqual([
				{ href: '/customers/c1', text: 'İŞ ismail Şahin 3.000 kg', width: '100%' },
				{ href: '/customers/c2', text: 'ÇT Çınar Tarım A.Ş. 750,5 kg', width: '25.0167%' }
			]);
			expect(screen.getByRole('list').tagName).toBe('OL');
		}
	);

	it.each([
		[undefined, undefined, 'bg-primary/70'],
		['rows', undefined, 'bg-primary'],
		['rows', 'bg-chart-3', 'bg-chart-3']
	] as const)('fills the bars of the %s list given %s with %s', (variant, barClass, fill) => {
		render(RankedList, {
			props: { items: [item('c1', 'Ali', 5)], format: String, variant, barClass }
		});
		const bar = document.querySelector('[data-slot="ranked-bar"]')!;
		expect([...bar.classList].filter((c) => c.startsWith('bg-'))).toEqual([fill]);
	});

	it('draws every bar empty when the largest value is 0', () => {
		expect(show([item('c1', 'Ali', 0), item('c2', 'Veli', 0)]).map((l) => l.width)).toEqual([
			'0%',
			'0%'
		]);
	});
});
