import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import EntryKindFields from '$lib/components/entry/entry-kind-fields.svelte';
import { newValues } from '$lib/components/entry/entry-form';
import { resetFakeNative, weigh } from './fake-native';
import { DEFAULT_SETTINGS } from './reading';
import { scale } from './scale.svelte';

vi.mock('$lib/native', async (original) => {
	const fake = await import('./fake-native');
	return {
		...(await original<typeof import('$lib/native')>()),
		isNative: () => true,
		invoke: fake.fakeInvoke,
		Channel: fake.FakeChannel
	};
});

const SETTINGS = { ...DEFAULT_SETTINGS, device: '/dev/ttyUSB0' };

/** The deposit's real gross field, with the button beside it. */
function deposit() {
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
			type: 'deposit',
			get values() {
				return values;
			},
			parseErrors,
			errors: {},
			preview: { payable: null, adjustment: null, amount: null, excess: 0, stockAfter: null },
			baseYield: 50,
			marketPrice: 148,
			custody: null,
			stock: null,
			editing: false,
			customer: null
		}
	});
	const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
	return { values, user };
}

const gross = () => screen.getByLabelText('Kilo') as HTMLInputElement;
const button = () => screen.getByRole('button', { name: /Kantardan al/ });
const mark = () => document.querySelector('[data-slot="scale-mark"]');
const message = () => document.querySelector('[data-slot="scale-message"]');

describe('"Kantardan al"', () => {
	beforeEach(async () => {
		vi.useFakeTimers({ shouldAdvanceTime: true });
		resetFakeNative();
		scale.settings = SETTINGS;
		await scale.connect(SETTINGS);
	});
	afterEach(async () => {
		await scale.disconnect();
		scale.settings = null;
		vi.useRealTimers();
	});

	it('takes the stable gross weight, marked "kantardan" until the field is edited', async () => {
		const { values, user } = deposit();
		weigh('1250.5');
		await user.click(button());

		expect(values.grossWeightKg).toBe(1250.5);
		expect(gross().value).toBe('1.250,5');
		expect(mark()).toHaveTextContent('kantardan');
		expect(document.activeElement).toBe(gross());

		await user.keyboard('{Backspace}');
		expect(values.grossWeightKg).toBe(1250);
		expect(mark()).toBeNull();
	});

	it('while the scale moves, F2 waits for it to settle and takes the settled weight', async () => {
		const { values, user } = deposit();
		weigh('812.0', { stable: false });
		await user.click(gross());
		await user.keyboard('{F2}');
		await vi.advanceTimersByTimeAsync(1500);
		expect(values.grossWeightKg).toBeNull();
		expect(screen.getByText('Kantar bekleniyor…')).toBeInTheDocument();

		weigh('815.50', { stable: false });
		weigh('815.50');
		await waitFor(() => expect(values.grossWeightKg).toBe(815.5));
		expect(mark()).toHaveTextContent('kantardan');
		expect(message()).toBeNull();
	});

	it('says "Kantar sabit değil." when the scale has not settled after 5 s, and takes nothing', async () => {
		const { values, user } = deposit();
		weigh('640.0', { stable: false });
		await user.click(button());
		await vi.advanceTimersByTimeAsync(4900);
		weigh('655.0', { stable: false });
		expect(message()).toBeNull();
		await vi.advanceTimersByTimeAsync(200);

		await waitFor(() => expect(message()).toHaveTextContent('Kantar sabit değil.'));
		expect(values.grossWeightKg).toBeNull();
		expect(mark()).toBeNull();
	});

	it.each([
		['a negative weight', '-12.5', false],
		['a zero', '0.0', false],
		['a weight under the hundredth the ledger keeps', '0.004', false],
		['a net weight', '500.0', true]
	])('refuses %s and keeps what the field held', async (_what, weight, net) => {
		const { values, user } = deposit();
		await user.type(gross(), '700');
		weigh(weight, { net });
		await user.click(button());

		expect(message()).toHaveTextContent('Kantarda geçerli bir brüt ağırlık yok.');
		expect(values.grossWeightKg).toBe(700);
		expect(mark()).toBeNull();
	});

	it('is not there when this computer has no scale', async () => {
		await scale.disconnect();
		scale.settings = null;
		deposit();
		expect(gross()).toBeInTheDocument();
		expect(screen.queryByRole('button', { name: /Kantardan al/ })).toBeNull();
	});
});
