import { render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { formatKg } from '$lib/format';
import RankedList from './ranked-list.svelte';

const item = (id: string, name: string, value: number) => ({ counterpartyId: id, name, value });

function show(items: ReturnType<typeof item>[]) {
	render(RankedList, { props: { items, format: (v: number) => formatKg(v) } });
	return screen.queryAllByRole('listitem').map((li) => {
		const link = within(li).getByRole('link');
		const bar = li.querySelector<HTMLElement>('[data-slot="ranked-bar"]')!;
		return {
			href: link.getAttribute('href'),
			text: link.textContent?.replace(/\s+/g, ' ').trim(),
			width: bar.style.width
		};
	});
}

describe('RankedList', () => {
	it('lists each customer with initials, value and a bar relative to the largest', () => {
		expect(
			show([item('c1', 'ismail  Şahin', 3000), item('c2', 'Çınar Tarım A.Ş.', 750.5)])
		).toEqual([
			{ href: '/customers/c1', text: 'İŞ ismail Şahin 3.000 kg', width: '100%' },
			{ href: '/customers/c2', text: 'ÇT Çınar Tarım A.Ş. 750,5 kg', width: '25.0167%' }
		]);
		expect(screen.getByRole('list').tagName).toBe('OL');
	});

	it('draws every bar empty when the largest value is 0', () => {
		expect(show([item('c1', 'Ali', 0), item('c2', 'Veli', 0)]).map((l) => l.width)).toEqual([
			'0%',
			'0%'
		]);
	});
});
