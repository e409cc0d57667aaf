import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { AttemptDeps } from '$lib/auth/sign-in-attempt';
import { fakeAttemptDeps } from '$lib/auth/sign-in-fakes';
import type { SignInFlowDeps } from '$lib/auth/sign-in-flow';
import SignInPage from './+page.svelte';

const env = vi.hoisted(() => ({ deps: null as unknown }));
vi.mock('$lib/auth/sign-in-deps', () => ({ desktopSignInDeps: () => env.deps }));

/** The page wired to a fake shell, browser and service. */
function show(redirectTo: string, overrides: Partial<AttemptDeps> = {}) {
	const fake = fakeAttemptDeps(overrides);
	const deps: SignInFlowDeps = {
		...fake.deps,
		signInWithTicket: vi.fn(async () => ({ status: 'complete', createdSessionId: 'sess_1' })),
		activateSession: vi.fn(async () => {}),
		resumeSession: vi.fn(async () => true)
	};
	env.deps = deps;
	const view = render(SignInPage, { props: { data: { redirectTo } } as never });
	return { fake, deps, view, user: userEvent.setup() };
}

describe('sign-in page', () => {
	it('takes the redirect of the address it has when the session starts', async () => {
		const { fake, deps, view, user } = show('/customers');
		// Only the query changed: the same page stays, with new data.
		await view.rerender({ data: { redirectTo: '/reports' } } as never);
		await user.click(screen.getByRole('button', { name: 'Tarayıcıda giriş yap' }));
		await waitFor(() => expect(fake.deps.openUrl).toHaveBeenCalled());
		fake.callback(`code=c&state=${fake.openedState()}`);
		await waitFor(() =>
			expect(deps.activateSession).toHaveBeenCalledWith('sess_1', '/reports', 'org_1')
		);
	});

	it('ends the wait when the listener’s time is up and offers to start again', async () => {
		const { fake, user } = show('/', { callbackDeadlineMs: 300 });
		await user.click(screen.getByRole('button', { name: 'Tarayıcıda giriş yap' }));
		expect(screen.getByRole('button', { name: 'Sayfayı tekrar aç' })).toBeInTheDocument();
		expect(
			await screen.findByText(
				'Tarayıcıdaki giriş 10 dakika içinde tamamlanmadığı için bu deneme sona erdi. Yeniden denemek için “Tarayıcıda giriş yap” düğmesine basın.'
			)
		).toBeInTheDocument();
		expect(screen.queryByRole('button', { name: 'Sayfayı tekrar aç' })).toBeNull();
		expect(screen.getByRole('heading', { name: 'Giriş yapın' })).toBeInTheDocument();
		expect(fake.listening()).toBe(0);
		await user.click(screen.getByRole('button', { name: 'Tarayıcıda giriş yap' }));
		await waitFor(() => expect(fake.deps.listenForCallback).toHaveBeenCalledTimes(2));
	});
});
