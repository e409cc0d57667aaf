import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeClerk, fakeUser, serviceFailure, type FakeUser } from '../settings-fakes';
import LinkedAccountsSection from './linked-accounts-section.svelte';

const env = vi.hoisted(() => ({ clerk: null as unknown }));
vi.mock('$lib/auth/service', async (original) => ({
	...(await original<typeof import('$lib/auth/service')>()),
	getAuthService: () => env.clerk
}));

function show(user: FakeUser, google: { id: string; emailAddress: string } | null) {
	env.clerk = fakeClerk(user);
	const navigate = vi.fn();
	render(LinkedAccountsSection, { google, returnUrl: 'app://ledgora/settings/account', navigate });
	return { ui: userEvent.setup(), navigate };
}

describe('linked accounts', () => {
	afterEach(() => vi.restoreAllMocks());

	it('starts linking with the return address and leaves for the service’s address', async () => {
		const user = fakeUser();
		const { ui, navigate } = show(user, null);
		const button = screen.getByRole('button', { name: 'Google hesabını bağla' });
		await ui.click(button);
		expect(user.createExternalAccount).toHaveBeenCalledWith({
			strategy: 'oauth_google',
			redirectUrl: 'app://ledgora/settings/account'
		});
		expect(navigate).toHaveBeenCalledWith('https://accounts.google.test/o');
		// Still loading while the window leaves.
		expect(button).toBeDisabled();
	});

	it('ends the loading state and reports a failure', async () => {
		const error = vi.spyOn(toast, 'error');
		const user = fakeUser();
		user.createExternalAccount.mockRejectedValueOnce(serviceFailure('external_account_exists'));
		const { ui, navigate } = show(user, null);
		await ui.click(screen.getByRole('button', { name: 'Google hesabını bağla' }));
		await waitFor(() =>
			expect(error).toHaveBeenCalledWith('Bu Google hesabı başka bir kullanıcıya bağlı.')
		);
		expect(screen.getByRole('button', { name: 'Google hesabını bağla' })).toBeEnabled();
		expect(navigate).not.toHaveBeenCalled();
	});

	it('shows the linked account and removes the link', async () => {
		const done = vi.spyOn(toast, 'success');
		const destroy = vi.fn(async () => {});
		const user = fakeUser({
			externalAccounts: [{ id: 'x1', provider: 'google', emailAddress: 'ayse@gmail.test', destroy }]
		});
		const { ui } = show(user, { id: 'x1', emailAddress: 'ayse@gmail.test' });
		expect(screen.getByText('ayse@gmail.test')).toBeInTheDocument();
		await ui.click(screen.getByRole('button', { name: 'Bağlantıyı kaldır' }));
		await waitFor(() =>
			expect(done).toHaveBeenCalledWith('Google hesabının bağlantısı kaldırıldı.')
		);
		expect(destroy).toHaveBeenCalled();
		expect(user.reload).toHaveBeenCalled();
	});
});
