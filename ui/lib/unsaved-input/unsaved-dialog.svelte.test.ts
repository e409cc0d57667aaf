import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { tick } from 'svelte';
import { describe, expect, it } from 'vitest';
import NoteDialog from './test-note-dialog.svelte';
import { unsavedInput } from './unsaved-input.svelte';

const QUESTION = 'Kaydedilmemiş değişiklikler atılsın mı?';

function dialog() {
	return screen.queryByRole('dialog', { name: 'Not' });
}

function question() {
	return screen.queryByRole('alertdialog', { name: QUESTION });
}

async function typeNote(text: string) {
	const user = userEvent.setup();
	render(NoteDialog, { open: true });
	await user.type(screen.getByRole('textbox', { name: 'Not' }), text);
	return user;
}

describe('a dialog holding typed input', () => {
	it.each([
		{
			how: 'Escape',
			close: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}')
		},
		{
			how: 'a click outside',
			// Far from the dialog: the layer tells outside from inside by position.
			close: (user: ReturnType<typeof userEvent.setup>) =>
				user.pointer({
					keys: '[MouseLeft]',
					target: document.querySelector('[data-slot="dialog-overlay"]')!,
					coords: { clientX: 900, clientY: 700 }
				})
		},
		{
			how: 'its close button',
			close: (user: ReturnType<typeof userEvent.setup>) =>
				user.click(screen.getByRole('button', { name: 'Kapat' }))
		},
		{
			how: 'its cancel button',
			close: (user: ReturnType<typeof userEvent.setup>) =>
				user.click(screen.getByRole('button', { name: 'İptal' }))
		}
	])('asks before $how closes it', async ({ close }) => {
		const user = await typeNote('Islak geldi');
		await close(user);
		await waitFor(() => expect(question()).not.toBeNull());
		expect(question()).toHaveAccessibleDescription(
			'Girdiğiniz bilgiler kaydedilmedi. Çıkarsanız kaybolacak.'
		);
		expect(dialog()).toHaveAttribute('data-state', 'open');
	});

	it('keeps the dialog and the text on "Vazgeç", which has the focus', async () => {
		const user = await typeNote('Islak geldi');
		await user.keyboard('{Escape}');
		await waitFor(() => expect(question()).not.toBeNull());
		const stay = screen.getByRole('button', { name: 'Vazgeç' });
		await waitFor(() => expect(stay).toHaveFocus());

		await user.click(stay);
		await waitFor(() => expect(question()).toBeNull());
		expect(dialog()).toHaveAttribute('data-state', 'open');
		expect(screen.getByRole('textbox', { name: 'Not' })).toHaveValue('Islak geldi');
	});

	it('keeps the text when the question is dismissed with Escape', async () => {
		const user = await typeNote('Islak geldi');
		await user.keyboard('{Escape}');
		await waitFor(() => expect(question()).not.toBeNull());
		await user.keyboard('{Escape}');
		await waitFor(() => expect(question()).toBeNull());
		await tick();
		expect(dialog()).toHaveAttribute('data-state', 'open');
		expect(screen.getByRole('textbox', { name: 'Not' })).toHaveValue('Islak geldi');
	});

	it('closes and drops the text on "Değişiklikleri at"; the next opening starts afresh', async () => {
		const user = await typeNote('Islak geldi');
		await user.keyboard('{Escape}');
		await user.click(await screen.findByRole('button', { name: 'Değişiklikleri at' }));
		await waitFor(() => expect(dialog()).toBeNull());
		expect(unsavedInput.dirty).toBe(false);

		await user.click(screen.getByRole('button', { name: 'Aç' }));
		expect(await screen.findByRole('textbox', { name: 'Not' })).toHaveValue('');
	});

	it('tells the app it holds input while open and dirty', async () => {
		expect(unsavedInput.dirty).toBe(false);
		const user = await typeNote('x');
		expect(unsavedInput.dirty).toBe(true);
		// Typed back to what it was opened with: nothing to lose.
		await user.keyboard('{Backspace}');
		expect(unsavedInput.dirty).toBe(false);
	});
});

describe('a dialog without typed input', () => {
	it('closes on Escape without asking', async () => {
		const user = userEvent.setup();
		render(NoteDialog, { open: true, initial: 'Kuru' });
		await user.keyboard('{Escape}');
		await waitFor(() => expect(dialog()).toBeNull());
		expect(question()).toBeNull();
	});

	it('is closed by a save without asking, whatever was typed', async () => {
		const user = await typeNote('Islak geldi');
		await user.click(screen.getByRole('button', { name: 'Kaydet' }));
		await waitFor(() => expect(dialog()).toBeNull());
		expect(question()).toBeNull();
		expect(unsavedInput.dirty).toBe(false);
	});
});
