import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import BalanceBadge from './balance-badge.svelte';

/** The badge's visible lines, whitespace-normalised. */
function lines(container: HTMLElement): string[] {
	const badge = container.querySelector('[data-slot="balance-badge"]')!;
	return [...badge.children].map((el) => el.textContent!.replace(/\s+/g, ' ').trim());
}

describe('balance badge', () => {
	it.each([
		{ balance: -1250.5, compact: ['Alacağımız', '1.250,50 ₺'], full: ['Alacağımız', '1.250,50 ₺'] },
		{ balance: 300, compact: ['Borcumuz', '300 ₺'], full: ['Borcumuz', '300 ₺'] },
		{ balance: -0.5, compact: ['Alacağımız', '0,50 ₺'], full: ['Alacağımız', '0,50 ₺'] },
		{ balance: 0, compact: ['Hesap kapalı'], full: ['Hesap kapalı', '—'] },
		{ balance: null, compact: ['Hesap kapalı'], full: ['Hesap kapalı', '—'] },
		{ balance: undefined, compact: ['Hesap kapalı'], full: ['Hesap kapalı', '—'] }
	])('shows $balance as $compact (compact) and $full (full)', ({ balance, compact, full }) => {
		const c = render(BalanceBadge, { balance });
		expect(lines(c.container)).toEqual(compact);
		c.unmount();
		const f = render(BalanceBadge, { balance, variant: 'full' });
		expect(lines(f.container)).toEqual(full);
	});

	it('never shows a minus sign: the words carry the direction', () => {
		const { container } = render(BalanceBadge, { balance: -42 });
		expect(container.textContent).not.toMatch(/[-\u2212]/);
	});

	it.each([
		{ balance: 10, long: 'Müşteriye borcumuz var' },
		{ balance: -10, long: 'Müşterinin bize borcu var' },
		{ balance: 0, long: 'Borç alacak yok' }
	])('explains $balance in the long words on hover', ({ balance, long }) => {
		const { container } = render(BalanceBadge, { balance, variant: 'full' });
		expect(container.querySelector('[data-slot="balance-badge"]')).toHaveAttribute('title', long);
	});

	it('follows a changed balance', async () => {
		const { container, rerender } = render(BalanceBadge, { balance: 300 });
		await rerender({ balance: -300 });
		expect(lines(container)).toEqual(['Alacağımız', '300 ₺']);
	});
});
