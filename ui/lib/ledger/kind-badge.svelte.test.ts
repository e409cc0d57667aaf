import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import KindBadge from './kind-badge.svelte';
import type { EntryKind } from './records';

describe('kind badge', () => {
	it.each<{ kind: EntryKind; label: string; tint: string }>([
		{ kind: 'deposit', label: 'Fındık geldi', tint: 'text-deposit' },
		{ kind: 'purchase', label: 'Fındık alındı', tint: 'text-purchase' },
		{ kind: 'sale', label: 'Fındık satıldı', tint: 'text-sale' },
		{ kind: 'payout', label: 'Ödeme yapıldı', tint: 'text-payout' },
		{ kind: 'collection', label: 'Tahsilat', tint: 'text-collection' },
		{ kind: 'invoice', label: 'Fatura KDV', tint: 'text-muted-foreground' }
	])('shows $kind as its icon in $tint and "$label"', ({ kind, label, tint }) => {
		const { container } = render(KindBadge, { kind });
		const badge = container.querySelector('[data-slot="kind-badge"]')!;
		expect(badge.textContent!.trim()).toBe(label);
		const icon = badge.querySelector('svg');
		expect(icon).not.toBeNull();
		expect(icon).toHaveClass(tint);
		// The icon sits before the label and is not read out.
		expect(badge.firstElementChild).toBe(icon);
		expect(icon).toHaveAttribute('aria-hidden', 'true');
	});

	it('shows the label a caller passes instead of the kind label', () => {
		render(KindBadge, { kind: 'sale', label: 'Satış' });
		expect(screen.getByText('Satış')).toBeInTheDocument();
		expect(screen.queryByText('Fındık satıldı')).toBeNull();
	});
});
