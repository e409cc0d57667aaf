import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import EntrySummary from './entry-summary.svelte';

const none = {
	grossWeightKg: null,
	yieldRate: null,
	payableWeightKg: null,
	unitPrice: null,
	amount: null,
	voucherNo: null
};

describe('entry summary', () => {
	it.each([
		{
			entry: {
				...none,
				type: 'sale' as const,
				grossWeightKg: 1000,
				yieldRate: 52,
				payableWeightKg: 1040,
				unitPrice: 145,
				amount: 150800
			},
			text: '1.000 kg · randıman 52 → 1.040 kg × 145,00 ₺/kg = 150.800 ₺'
		},
		{
			entry: { ...none, type: 'deposit' as const, grossWeightKg: 250.5 },
			text: '250,5 kg · randımansız'
		},
		{ entry: { ...none, type: 'payout' as const, amount: 1250.5 }, text: '1.250,50 ₺' }
	])('writes a $entry.type on one line, with the whole text as its tooltip', ({ entry, text }) => {
		const { container } = render(EntrySummary, { entry });
		const line = container.querySelector('[data-slot="entry-summary"]')!;
		expect(line.textContent!.trim()).toBe(text);
		expect(line).toHaveAttribute('title', text);
	});
});
