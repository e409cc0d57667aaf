import { fireEvent, render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import CodeInput from './code-input.svelte';

const cells = () => screen.getAllByRole('textbox');
const link = () => screen.getByRole('button');

describe('code input', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('keeps the resend link disabled for the first 30 seconds, counting down', async () => {
		render(CodeInput, { onresend: async () => {} });
		expect(link()).toBeDisabled();
		expect(link()).toHaveTextContent('Yeni kod 30 sn sonra istenebilir');
		await vi.advanceTimersByTimeAsync(29_000);
		expect(link()).toHaveTextContent('Yeni kod 1 sn sonra istenebilir');
		expect(link()).toBeDisabled();
		await vi.advanceTimersByTimeAsync(1_000);
		expect(link()).toHaveTextContent('Yeni kod gönder');
		expect(link()).toBeEnabled();
	});

	it('after a resend clears the code and counts down again; a failed one changes nothing', async () => {
		let fail = false;
		let finish: () => void = () => {};
		const onresend = vi.fn(
			() =>
				new Promise<void>(
					(resolve, reject) => (finish = () => (fail ? reject(new Error('x')) : resolve()))
				)
		);
		render(CodeInput, { onresend, value: '123' });
		await vi.advanceTimersByTimeAsync(30_000);

		fail = true;
		await fireEvent.click(link());
		expect(link()).toBeDisabled();
		finish();
		await vi.advanceTimersByTimeAsync(0);
		expect(link()).toHaveTextContent('Yeni kod gönder');
		expect(cells()[0]).toHaveValue('1');

		fail = false;
		await fireEvent.click(link());
		finish();
		await vi.advanceTimersByTimeAsync(0);
		expect(onresend).toHaveBeenCalledTimes(2);
		expect(link()).toHaveTextContent('Yeni kod 30 sn sonra istenebilir');
		expect(cells().map((c) => (c as HTMLInputElement).value)).toEqual(['', '', '', '', '', '']);
	});

	it('takes digits only and reports completion once with the sixth', async () => {
		vi.useRealTimers();
		const oncomplete = vi.fn();
		render(CodeInput, { oncomplete });
		const user = userEvent.setup();
		await user.click(cells()[0]);
		await user.keyboard('12a3');
		expect(cells().map((c) => (c as HTMLInputElement).value)).toEqual(['1', '2', '3', '', '', '']);
		expect(oncomplete).not.toHaveBeenCalled();
		await user.keyboard('456');
		expect(oncomplete).toHaveBeenCalledExactlyOnceWith('123456');
		await user.keyboard('{Backspace}');
		expect((cells()[5] as HTMLInputElement).value).toBe('');
	});

	it('fills every cell from a pasted code', async () => {
		vi.useRealTimers();
		const oncomplete = vi.fn();
		render(CodeInput, { oncomplete });
		const user = userEvent.setup();
		await user.click(cells()[0]);
		await user.paste('654 321');
		expect(oncomplete).toHaveBeenCalledExactlyOnceWith('654321');
	});

	it('shows no link without a resend action', () => {
		render(CodeInput, {});
		expect(screen.queryByRole('button')).toBeNull();
		expect(cells()[0]).toHaveAttribute('autocomplete', 'one-time-code');
		expect(cells()[0]).toHaveAttribute('inputmode', 'numeric');
	});
});
