import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { serviceError, transportFailure } from '$lib/auth/test-failures';
import ResetPasswordPage from './+page.svelte';

const env = vi.hoisted(() => ({ clerk: null as unknown }));
const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));
vi.mock('$lib/auth/service', () => ({
	getAuthService: () => env.clerk,
	authUserSettings: () => ({ passwordMinLength: 8, googleEnabled: false, usernameEnabled: false })
}));

/** Fatma, told to set a new password; the service answers the change with `failure`. */
async function submitWith(failure: unknown) {
	const updatePassword = vi.fn(() => Promise.reject(failure));
	env.clerk = { user: { updatePassword }, session: { id: 'sess_1' }, setActive: vi.fn() };
	render(ResetPasswordPage);
	const user = userEvent.setup();
	await user.type(screen.getByLabelText('Yeni şifre'), 'Findik.2025');
	await user.type(screen.getByLabelText('Yeni şifre (tekrar)'), 'Findik.2025');
	await user.click(screen.getByRole('button', { name: 'Şifreyi kaydet' }));
	await waitFor(() => expect(updatePassword).toHaveBeenCalled());
}

describe('password reset', () => {
	it.each([
		[
			'a field the form lacks',
			serviceError('form_password_incorrect', 422, 'current_password'),
			'Şifre yanlış.'
		],
		[
			'an unreachable service',
			transportFailure(),
			'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.'
		]
	])('shows the error about %s in its alert', async (_, failure, text) => {
		await submitWith(failure);
		expect(await screen.findByText(text)).toBeInTheDocument();
		expect(screen.getByLabelText('Yeni şifre')).not.toHaveAttribute('aria-invalid');
		expect(goto).not.toHaveBeenCalled();
	});

	it('keeps an error about the new password under its field', async () => {
		await submitWith(serviceError('form_password_pwned', 422, 'new_password'));
		expect(
			await screen.findByText(
				'Bu şifre daha önce bir veri sızıntısında görülmüş. Güvenliğiniz için başka bir şifre seçin.'
			)
		).toBeInTheDocument();
		expect(screen.getByLabelText('Yeni şifre')).toHaveAttribute('aria-invalid', 'true');
		expect(screen.getByLabelText('Yeni şifre')).toHaveAccessibleDescription(
			'Bu şifre daha önce bir veri sızıntısında görülmüş. Güvenliğiniz için başka bir şifre seçin.'
		);
	});
});
