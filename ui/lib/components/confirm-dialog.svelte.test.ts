import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { tick } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import ConfirmDialog from './confirm-dialog.svelte';

/** A promise the test settles by hand, standing for the caller's request. */
function deferred<T = void>() {
	let resolve!: (value: T) => void;
	let reject!: (reason: unknown) => void;
	const promise = new Promise<T>((res, rej) => {
		resolve = res;
		reject = rej;
	});
	return { promise, resolve, reject };
}

const question = {
	open: true,
	title: 'Bu işlem silinsin mi?',
	description: 'Müşterinin emanet ve bakiyesi buna göre yeniden hesaplanır.'
};

function buttons() {
	return {
		cancel: screen.getByRole('button', { name: 'Vazgeç' }),
		confirm: screen.getByRole('button', { name: 'Sil' })
	};
}

describe('confirm dialog', () => {
	it('asks with the title, the description, "Vazgeç" and a destructive "Sil"', () => {
		render(ConfirmDialog, { ...question, onConfirm: () => {} });
		const dialog = screen.getByRole('alertdialog');
		expect(dialog).toHaveAccessibleName('Bu işlem silinsin mi?');
		expect(dialog).toHaveAccessibleDescription(question.description);
		expect(buttons().confirm).toHaveClass('bg-destructive');
	});

	it('uses the caller’s confirm label, and the plain style when asked', () => {
		render(ConfirmDialog, {
			...question,
			confirmLabel: 'Faturayı sil',
			destructive: false,
			onConfirm: () => {}
		});
		const confirm = screen.getByRole('button', { name: 'Faturayı sil' });
		expect(confirm).not.toHaveClass('bg-destructive');
		expect(confirm).toHaveClass('bg-primary');
	});

	it('disables both buttons and spins while the action runs, then closes on success', async () => {
		const user = userEvent.setup();
		const request = deferred();
		const onConfirm = vi.fn(() => request.promise);
		render(ConfirmDialog, { ...question, onConfirm });

		await user.click(buttons().confirm);
		const { cancel, confirm } = buttons();
		expect(onConfirm).toHaveBeenCalledTimes(1);
		expect(cancel).toBeDisabled();
		expect(confirm).toBeDisabled();
		expect(confirm).toHaveAttribute('aria-busy', 'true');
		expect(confirm.querySelector('svg.animate-spin')).not.toBeNull();

		request.resolve();
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
	});

	it.each([
		{
			outcome: 'rejects',
			settle: (d: ReturnType<typeof deferred<unknown>>) => d.reject(new Error('SALE_INVOICED'))
		},
		{
			outcome: 'answers false',
			settle: (d: ReturnType<typeof deferred<unknown>>) => d.resolve(false)
		}
	])('stays open for another try when the action $outcome', async ({ settle }) => {
		const user = userEvent.setup();
		let request = deferred<unknown>();
		const onConfirm = vi.fn(() => request.promise);
		render(ConfirmDialog, { ...question, onConfirm });

		await user.click(buttons().confirm);
		settle(request);
		await waitFor(() => expect(buttons().confirm).toBeEnabled());
		await tick();
		expect(screen.getByRole('alertdialog')).toHaveAttribute('data-state', 'open');
		expect(buttons().cancel).toBeEnabled();
		expect(buttons().confirm.querySelector('svg.animate-spin')).toBeNull();

		// The second try goes through.
		request = deferred<unknown>();
		await user.click(buttons().confirm);
		request.resolve(undefined);
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
		expect(onConfirm).toHaveBeenCalledTimes(2);
	});

	it('cannot be dismissed with Escape while the action runs', async () => {
		const user = userEvent.setup();
		const request = deferred();
		render(ConfirmDialog, { ...question, onConfirm: () => request.promise });

		await user.click(buttons().confirm);
		await user.keyboard('{Escape}');
		await tick();
		// A closing dialog would flip to "closed" at once, before it leaves the page.
		expect(screen.getByRole('alertdialog')).toHaveAttribute('data-state', 'open');

		request.resolve();
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
	});

	it('runs the action once for a double click that lands before the buttons are disabled', async () => {
		const request = deferred();
		const onConfirm = vi.fn(() => request.promise);
		render(ConfirmDialog, { ...question, onConfirm });

		// Both clicks arrive in one task, before the component has re-rendered.
		const { confirm } = buttons();
		confirm.dispatchEvent(new MouseEvent('click', { bubbles: true }));
		confirm.dispatchEvent(new MouseEvent('click', { bubbles: true }));
		expect(onConfirm).toHaveBeenCalledTimes(1);
		request.resolve();
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
	});

	it('closes on "Vazgeç" without running the action', async () => {
		const user = userEvent.setup();
		const onConfirm = vi.fn();
		render(ConfirmDialog, { ...question, onConfirm });

		await user.click(buttons().cancel);
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
		expect(onConfirm).not.toHaveBeenCalled();
	});

	it('closes at once after a synchronous action', async () => {
		const user = userEvent.setup();
		render(ConfirmDialog, { ...question, onConfirm: () => {} });
		await user.click(buttons().confirm);
		await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
	});
});
