import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { flushSync } from 'svelte';
import { describe, expect, it } from 'vitest';
import DecimalInput from './decimal-input.svelte';

/** Renders the input with its two bindings observable through `bound`. */
function setup(options: { value?: number | null; maxDecimals?: number; fixed?: boolean } = {}) {
	const bound = $state({ value: options.value ?? null, error: null as string | null });
	const props = {
		get value() {
			return bound.value;
		},
		set value(v: number | null) {
			bound.value = v;
		},
		get error() {
			return bound.error;
		},
		set error(e: string | null) {
			bound.error = e;
		},
		maxDecimals: options.maxDecimals,
		fixed: options.fixed,
		suffix: 'kg'
	};
	render(DecimalInput, { props });
	const input = screen.getByRole('textbox') as HTMLInputElement;
	return { bound, input, user: userEvent.setup() };
}

describe('decimal amount input', () => {
	it.each([
		{ typed: '1234', shown: '1.234', value: 1234, error: null },
		{ typed: '1234,5', shown: '1.234,5', value: 1234.5, error: null },
		{ typed: '1234,', shown: '1.234,', value: 1234, error: null },
		{ typed: '1234567,89', shown: '1.234.567,89', value: 1234567.89, error: null },
		// A dot typed after the whole part is the numeric keypad's decimal key.
		{ typed: '1234.5', shown: '1.234,5', value: 1234.5, error: null },
		{ typed: '12,345', shown: '12,345', value: null, error: 'En fazla 2 ondalık basamak girin.' },
		{ typed: '1,234', shown: '1,234', value: null, error: 'En fazla 2 ondalık basamak girin.' },
		{ typed: 'abc', shown: 'abc', value: null, error: 'Geçerli bir sayı yazın.' },
		// A third decimal after the keypad's dot is refused, never read as thousands.
		{ typed: '0.5', shown: '0.5', value: 0.5, error: null },
		{ typed: '0.500', shown: '0.500', value: null, error: 'En fazla 2 ondalık basamak girin.' },
		{ typed: '0.050', shown: '0.050', value: null, error: 'En fazla 2 ondalık basamak girin.' },
		{ typed: '12,500', shown: '12,500', value: null, error: 'En fazla 2 ondalık basamak girin.' },
		{ typed: '1,2.3', shown: '1,2.3', value: null, error: 'Geçerli bir sayı yazın.' },
		{ typed: '0012', shown: '12', value: 12, error: null }
	])('typing "$typed" shows "$shown"', async ({ typed, shown, value, error }) => {
		const { bound, input, user } = setup();
		await user.type(input, typed);
		expect(input.value).toBe(shown);
		expect(bound.value).toBe(value);
		expect(bound.error).toBe(error);
		expect(input.getAttribute('aria-invalid')).toBe(error ? 'true' : null);
	});

	it('names the allowed decimals in its error', async () => {
		const none = setup({ maxDecimals: 0 });
		await none.user.type(none.input, '12,5');
		expect(none.bound.error).toBe('Küsurat girmeyin.');
		expect(none.bound.value).toBeNull();
	});

	it('names other decimal limits', async () => {
		const three = setup({ maxDecimals: 3 });
		await three.user.type(three.input, '1,2345');
		expect(three.bound.error).toBe('En fazla 3 ondalık basamak girin.');
		await three.user.type(three.input, '{Backspace}');
		expect(three.bound.value).toBe(1.234);
		expect(three.bound.error).toBeNull();
	});

	it('clearing the field removes the error and reports none', async () => {
		const { bound, input, user } = setup();
		await user.type(input, 'abc');
		await user.clear(input);
		expect(bound.error).toBeNull();
		expect(bound.value).toBeNull();
		expect(input).not.toHaveAttribute('aria-invalid');
	});

	it('keeps the caret after the same digits when regrouping', async () => {
		const { input, user } = setup();
		await user.type(input, '1234');
		// Caret between "1" and "2" of "1.234": typing 9 gives "19.234" with the caret after 9.
		input.setSelectionRange(1, 1);
		await user.keyboard('9');
		expect(input.value).toBe('19.234');
		expect(input.selectionStart).toBe(2);
	});

	it('puts the caret after the comma typed in the middle of a number', async () => {
		const { bound, input, user } = setup();
		await user.type(input, '12345');
		expect(input.value).toBe('12.345');
		// Caret after "12.3" (4 characters): a comma there makes 123,45.
		input.setSelectionRange(4, 4);
		await user.keyboard(',');
		expect(input.value).toBe('123,45');
		expect(input.selectionStart).toBe(4);
		expect(bound.value).toBe(123.45);
	});

	it('shows a fixed price with two decimals after losing the focus', async () => {
		const { bound, input, user } = setup({ fixed: true });
		await user.type(input, '48,5');
		expect(input.value).toBe('48,5');
		await user.tab();
		expect(input.value).toBe('48,50');
		expect(bound.value).toBe(48.5);
	});

	it('leaves an unreadable text alone on blur', async () => {
		const { input, user } = setup();
		await user.type(input, '1,2,3');
		await user.tab();
		expect(input.value).toBe('1,2,3');
	});

	it('shows values set from outside, but not those it reported itself', async () => {
		const { bound, input, user } = setup({ value: 1500.5 });
		expect(input.value).toBe('1.500,5');
		await user.clear(input);
		await user.type(input, '7,');
		expect(input.value).toBe('7,');
		bound.value = 2000;
		flushSync();
		expect(input.value).toBe('2.000');
		bound.value = null;
		flushSync();
		expect(input.value).toBe('');
	});
});
