import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import type { BeforeNavigate } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { unsavedInput } from './unsaved-input.svelte';

const nav = vi.hoisted(() => ({
	goto: vi.fn(async () => {}),
	guards: [] as ((navigation: BeforeNavigate) => void)[]
}));
vi.mock('$app/navigation', () => ({
	goto: nav.goto,
	beforeNavigate: (fn: (navigation: BeforeNavigate) => void) => nav.guards.push(fn)
}));

const { default: Guard } = await import('./unsaved-input-guard.svelte');

const QUESTION = 'Kaydedilmemiş değişiklikler atılsın mı?';
const question = () => screen.queryByRole('alertdialog', { name: QUESTION });

/** A form on the page: dirty until it is discarded. */
function typedForm() {
	const form = { typed: true, discard: vi.fn(() => (form.typed = false)) };
	const remove = unsavedInput.add({ dirty: () => form.typed, discard: form.discard });
	return { form, remove };
}

/** Runs the guards like SvelteKit does; true when the navigation went ahead. */
function navigate(
	to: string,
	options: {
		from?: string;
		type?: BeforeNavigate['type'];
		delta?: number;
		willUnload?: boolean;
	} = {}
): boolean {
	let cancelled = false;
	const url = (path: string) => new URL(path, 'ledgora://localhost');
	const navigation = {
		from: { url: url(options.from ?? '/customers/3'), params: {}, route: { id: null } },
		to: { url: url(to), params: {}, route: { id: null } },
		type: options.type ?? 'link',
		delta: options.delta,
		willUnload: options.willUnload ?? false,
		complete: Promise.resolve(),
		cancel: () => (cancelled = true)
	} as unknown as BeforeNavigate;
	for (const guard of nav.guards) guard(navigation);
	return !cancelled;
}

let removals: (() => void)[] = [];
beforeEach(() => {
	nav.guards.length = 0;
	nav.goto.mockClear();
});
afterEach(() => {
	for (const remove of removals) remove();
	removals = [];
	delete window.__LEDGORA__;
});

function withTypedForm() {
	const typed = typedForm();
	removals.push(typed.remove);
	return typed.form;
}

describe('leaving a page', () => {
	it('goes ahead when no form holds typed input', () => {
		render(Guard);
		expect(navigate('/transactions')).toBe(true);
		expect(question()).toBeNull();
	});

	it('stops and asks when a form holds typed input; "Vazgeç" stays', async () => {
		const user = userEvent.setup();
		render(Guard);
		const form = withTypedForm();

		expect(navigate('/transactions')).toBe(false);
		await waitFor(() => expect(question()).not.toBeNull());
		await user.click(screen.getByRole('button', { name: 'Vazgeç' }));
		await waitFor(() => expect(question()).toBeNull());
		expect(nav.goto).not.toHaveBeenCalled();
		expect(form.discard).not.toHaveBeenCalled();
	});

	it('leaves once the user discards, without asking again', async () => {
		const user = userEvent.setup();
		render(Guard);
		const form = withTypedForm();

		expect(navigate('/transactions?kind=sale')).toBe(false);
		await user.click(await screen.findByRole('button', { name: 'Değişiklikleri at' }));
		await waitFor(() =>
			expect(nav.goto).toHaveBeenCalledWith('ledgora://localhost/transactions?kind=sale')
		);
		expect(form.discard).toHaveBeenCalled();
		await waitFor(() => expect(question()).toBeNull());
		// The navigation the user agreed to passes, even if the form is still there.
		form.typed = true;
		expect(navigate('/transactions?kind=sale', { type: 'goto' })).toBe(true);
		expect(question()).toBeNull();
	});

	it('goes back through history again after a discard', async () => {
		const user = userEvent.setup();
		const go = vi.spyOn(history, 'go').mockImplementation(() => {});
		render(Guard);
		withTypedForm();

		expect(navigate('/customers', { type: 'popstate', delta: -1 })).toBe(false);
		await user.click(await screen.findByRole('button', { name: 'Değişiklikleri at' }));
		await waitFor(() => expect(go).toHaveBeenCalledWith(-1));
		expect(nav.goto).not.toHaveBeenCalled();
		go.mockRestore();
	});

	it.each([
		{ what: 'a new query on the same page (a filter, a tab)', to: '/customers/3?tab=sale' },
		{ what: 'a reload or leaving the app', to: '/customers', willUnload: true }
	])('does not hold $what', ({ to, willUnload }) => {
		render(Guard);
		withTypedForm();
		expect(navigate(to, { willUnload })).toBe(true);
		expect(question()).toBeNull();
	});
});

describe('closing the window', () => {
	type Callback = (payload: unknown) => void;
	let invoked: { cmd: string; args: Record<string, unknown> }[];
	let requestClose: () => void;

	beforeEach(() => {
		invoked = [];
		let callback: Callback | undefined;
		requestClose = () => callback?.({ event: 'window-close-requested', id: 1, payload: null });
		// The shell's side of the bridge, reduced to what the guard uses.
		window.__LEDGORA__ = {
			callback: (fn: Callback) => {
				callback = fn;
				return 7;
			},
			unregisterCallback: () => {},
			invoke: async (cmd: string, args?: unknown) => {
				invoked.push({ cmd, args: args as Record<string, unknown> });
				return cmd === 'event_listen' ? 1 : null;
			}
		};
	});

	const holds = () => invoked.filter((c) => c.cmd === 'window_hold_close').map((c) => c.args.held);
	const answers = () =>
		invoked.filter((c) => c.cmd === 'window_answer_close').map((c) => c.args.close);

	it('tells the shell whether closing must ask, as forms become dirty and clean', async () => {
		render(Guard);
		await waitFor(() => expect(holds()).toEqual([false]));
		const { remove } = typedForm();
		await waitFor(() => expect(holds()).toEqual([false, true]));
		remove();
		await waitFor(() => expect(holds()).toEqual([false, true, false]));
	});

	it('asks, and keeps the window on "Vazgeç"', async () => {
		const user = userEvent.setup();
		render(Guard);
		const form = withTypedForm();
		await waitFor(() => expect(invoked.some((c) => c.cmd === 'event_listen')).toBe(true));

		requestClose();
		await user.click(await screen.findByRole('button', { name: 'Vazgeç' }));
		await waitFor(() => expect(answers()).toEqual([false]));
		expect(form.discard).not.toHaveBeenCalled();
	});

	it('lets the window close once the user discards', async () => {
		const user = userEvent.setup();
		render(Guard);
		withTypedForm();
		await waitFor(() => expect(invoked.some((c) => c.cmd === 'event_listen')).toBe(true));

		requestClose();
		await user.click(await screen.findByRole('button', { name: 'Değişiklikleri at' }));
		await waitFor(() => expect(answers()).toEqual([true]));
	});

	it('lets the window close without asking when the input was saved meanwhile', async () => {
		render(Guard);
		const form = withTypedForm();
		await waitFor(() => expect(invoked.some((c) => c.cmd === 'event_listen')).toBe(true));
		form.typed = false;

		requestClose();
		await waitFor(() => expect(answers()).toEqual([true]));
		expect(question()).toBeNull();
	});
});
