import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import PasswordInput from './password-input.svelte';

describe('password input', () => {
	it('shows and hides the text with the eye button', async () => {
		const { container } = render(PasswordInput, { value: 'gizli123' });
		const input = container.querySelector('input')!;
		expect(input).toHaveAttribute('type', 'password');
		expect(input).toHaveAttribute('name', 'password');
		expect(input).toHaveAttribute('autocomplete', 'current-password');

		const user = userEvent.setup();
		await user.click(screen.getByRole('button', { name: 'Şifreyi göster' }));
		expect(input).toHaveAttribute('type', 'text');
		expect(input).toHaveValue('gizli123');
		await user.click(screen.getByRole('button', { name: 'Şifreyi gizle' }));
		expect(input).toHaveAttribute('type', 'password');
	});

	it('takes the name and autofill hint of a new password', () => {
		const { container } = render(PasswordInput, { name: 'confirm', autocomplete: 'new-password' });
		const input = container.querySelector('input')!;
		expect(input).toHaveAttribute('name', 'confirm');
		expect(input).toHaveAttribute('autocomplete', 'new-password');
	});
});
