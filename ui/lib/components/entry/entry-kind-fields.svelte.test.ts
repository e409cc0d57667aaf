import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import EntryKindFields from './entry-kind-fields.svelte';
import { newValues } from './entry-form';

function purchase(custody: number) {
	const values = $state(newValues('2026-12-16', 148));
	const parseErrors = $state({
		grossWeightKg: null,
		yieldRate: null,
		payableWeightKg: null,
		unitPrice: null,
		amount: null
	});
	render(EntryKindFields, {
		props: {
			type: 'purchase',
			get values() {
				return values;
			},
			parseErrors,
			errors: {},
			preview: { payable: null, adjustment: null, amount: null, excess: 0, stockAfter: null },
			baseYield: 50,
			marketPrice: 148,
			custody,
			stock: null,
			editing: false,
			customer: null
		}
	});
	return values;
}

describe('purchase fields', () => {
	it('stop at weight, price, then "Tümünü al", so typed digits reach the weight', async () => {
		const values = purchase(400);
		const user = userEvent.setup();
		await user.tab();
		expect(document.activeElement).toBe(screen.getByLabelText('Kilo (esas)'));
		await user.keyboard('250');
		await user.tab();
		expect(values.payableWeightKg).toBe(250);
		expect(document.activeElement).toBe(screen.getByLabelText('Fiyat'));
		await user.tab();
		expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Tümünü al' }));
		await user.keyboard('{Enter}');
		expect(values.payableWeightKg).toBe(400);
	});
});
