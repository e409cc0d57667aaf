import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { flushSync } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi, type Product } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import type { Counterparty, RecordableKind } from '$lib/ledger';
import { scale } from '$lib/scale';
import { resetFakeNative, weigh } from '$lib/scale/fake-native';
import { DEFAULT_SETTINGS } from '$lib/scale/reading';
import QuickEntryRow from './quick-entry-row.svelte';

vi.mock('$lib/native', async (original) => {
	const fake = await import('$lib/scale/fake-native');
	return {
		...(await original<typeof import('$lib/native')>()),
		isNative: () => true,
		invoke: fake.fakeInvoke,
		Channel: fake.FakeChannel
	};
});

const FINDIK: Product = {
	id: 'p1',
	name: 'Fındık',
	version: 1,
	baseYieldRate: 50,
	currentPrice: { id: 'm1', unitPrice: 145, effectiveAt: '2025-12-15T06:00:00Z' }
};
const ALI: Counterparty = {
	id: 'c1',
	version: 1,
	kind: 'person',
	displayName: 'Ali Çelik',
	balance: 0,
	deposits: []
};

/** The row with its kind changeable from outside, as the page's tabs do. */
function setup(kind: RecordableKind) {
	const state = $state({ kind });
	render(QuickEntryRow, {
		props: {
			get kind() {
				return state.kind;
			},
			customer: ALI,
			product: FINDIK
		}
	});
	return { state, user: userEvent.setup() };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const notice = () => document.querySelector('[data-slot="quick-notice"]');

describe('quick entry row', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		fakeFetch(json(200, { data: { totalPayable: 0, totalReceivable: 0, products: [] } }));
	});
	afterEach(() => {
		vi.unstubAllGlobals();
	});

	it.each([
		// "Kilo" stays in place from deposit to sale; "Tutar" is the same field for both.
		{
			from: 'deposit' as const,
			to: 'sale' as const,
			label: 'Kilo',
			required: 'Satılan kiloyu yazın.'
		},
		{
			from: 'payout' as const,
			to: 'collection' as const,
			label: 'Tutar',
			required: 'Tutarı yazın.'
		}
	])(
		'a tab change from $from to $to clears an unreadable $label with its error',
		async ({ from, to, label, required }) => {
			const { state, user } = setup(from);
			await user.type(field(label), 'abc');
			expect(field(label)).toHaveAttribute('aria-invalid', 'true');

			state.kind = to;
			flushSync();
			await waitFor(() => expect(document.activeElement).toBe(field(label)));
			expect(field(label).value).toBe('');
			expect(field(label)).not.toHaveAttribute('aria-invalid');

			await user.keyboard('{Enter}');
			expect(notice()).toHaveTextContent(required);
			expect(field(label).value).toBe('');
		}
	);

	describe('with a scale', () => {
		const SETTINGS = { ...DEFAULT_SETTINGS, device: '/dev/ttyUSB0' };
		beforeEach(async () => {
			resetFakeNative();
			scale.settings = SETTINGS;
			await scale.connect(SETTINGS);
		});
		afterEach(async () => {
			await scale.disconnect();
			scale.settings = null;
		});

		it('F2 puts the stable weight in "Kilo"; a refusal is said in the row\'s notice', async () => {
			const { user } = setup('deposit');
			await waitFor(() => expect(document.activeElement).toBe(field('Kilo')));
			weigh('-3.5');
			await user.keyboard('{F2}');
			await waitFor(() =>
				expect(notice()).toHaveTextContent('Kantarda geçerli bir brüt ağırlık yok.')
			);
			expect(field('Kilo').value).toBe('');

			weigh('1250.5');
			await user.keyboard('{F2}');
			await waitFor(() => expect(field('Kilo').value).toBe('1.250,5'));
			expect(notice()).toBeNull();
			expect(document.querySelector('[data-slot="scale-mark"]')).toHaveTextContent('kantardan');
		});
	});
});
