import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '$lib/api';
import { SignInFlow, type SignInFlowDeps } from './sign-in-flow';
import { fakeAttemptDeps } from './sign-in-fakes';
import { SecretStoreError } from './secret-store-error';
import { serviceError, transportFailure } from './test-failures';

const settle = () => new Promise((r) => setTimeout(r, 0));

function setup(overrides: Partial<SignInFlowDeps> = {}) {
	const fake = fakeAttemptDeps();
	const deps: SignInFlowDeps = {
		...fake.deps,
		signInWithTicket: vi.fn(async () => ({ status: 'complete', createdSessionId: 'sess_1' })),
		activateSession: vi.fn(async () => {}),
		resumeSession: vi.fn(async () => true),
		...overrides
	};
	const views: string[] = [];
	const flow = new SignInFlow(
		deps,
		() => '/transactions',
		() => {
			if (views.at(-1) !== flow.view) views.push(flow.view);
		}
	);
	return { fake, deps, flow, views };
}

/** Starts the flow and waits until the browser was opened. */
async function started(s: ReturnType<typeof setup>): Promise<{ run: Promise<void> }> {
	const run = s.flow.start();
	await vi.waitFor(() => expect(s.fake.deps.openUrl).toHaveBeenCalled());
	return { run };
}

describe('SignInFlow', () => {
	it('goes start → waiting → signing-in and activates the new session', async () => {
		const s = setup();
		const { run } = await started(s);
		expect(s.flow.url).toBe(s.fake.deps.openUrl.mock.calls[0][0]);
		s.fake.callback(`code=c&state=${s.fake.openedState()}`);
		await run;
		expect(s.views).toEqual(['waiting', 'signing-in']);
		expect(s.deps.signInWithTicket).toHaveBeenCalledWith('ticket-for-c');
		expect(s.deps.activateSession).toHaveBeenCalledWith('sess_1', '/transactions', 'org_1');
		expect(s.flow.error).toBeNull();
	});

	it('accepts only the second attempt after two clicks', async () => {
		const s = setup();
		const { run: first } = await started(s);
		const firstState = s.fake.openedState();
		const second = s.flow.start();
		await vi.waitFor(() => expect(s.fake.deps.openUrl).toHaveBeenCalledTimes(2));
		await first;
		s.fake.callback(`code=old&state=${firstState}`);
		await settle();
		expect(s.deps.exchange).not.toHaveBeenCalled();
		expect(s.flow.view).toBe('waiting');
		s.fake.callback(`code=new&state=${s.fake.openedState()}`);
		await second;
		expect(s.deps.exchange).toHaveBeenCalledOnce();
		expect(s.deps.signInWithTicket).toHaveBeenCalledWith('ticket-for-new');
	});

	it.each([
		['Vazgeç', (s: ReturnType<typeof setup>) => s.flow.cancel()],
		[
			'cancel in the browser',
			(s: ReturnType<typeof setup>) =>
				s.fake.callback(`error=access_denied&state=${s.fake.openedState()}`)
		]
	])('returns to start without a message after %s', async (_, giveUp) => {
		const s = setup();
		const { run } = await started(s);
		giveUp(s);
		await run;
		expect([s.flow.view, s.flow.error, s.fake.listening()]).toEqual(['start', null, 0]);
		expect(s.deps.exchange).not.toHaveBeenCalled();
	});

	it.each([
		[
			'a used code',
			{
				exchange: async () =>
					Promise.reject(
						new ApiError({
							status: 400,
							key: 'DESKTOP_AUTH_CODE_INVALID',
							message:
								'Giriş bağlantısının süresi doldu ya da geçersiz. Masaüstü uygulamasından tekrar deneyin.'
						})
					)
			},
			'Giriş bağlantısının süresi doldu ya da geçersiz. Masaüstü uygulamasından tekrar deneyin.'
		],
		[
			'an expired ticket',
			{ signInWithTicket: async () => Promise.reject(serviceError('ticket_expired')) },
			'Davet bağlantısının süresi dolmuş. Yöneticinizden yeni davet isteyin.'
		],
		[
			'a session the credential store could not keep',
			{
				signInWithTicket: async () =>
					Promise.reject(
						new SecretStoreError('write', 'Cannot create an item in a locked collection')
					)
			},
			'Oturum bilginiz bu bilgisayarın anahtar deposuna kaydedilemedi; işlem tamamlanmadı. Anahtar deposunun yanıtı: Cannot create an item in a locked collection'
		],
		[
			'an unreachable authentication service',
			{ signInWithTicket: async () => Promise.reject(transportFailure()) },
			'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.'
		],
		[
			'a sign-in that needs more than the ticket',
			{ signInWithTicket: async () => ({ status: 'needs_second_factor', createdSessionId: null }) },
			'Bir sorun oluştu. Lütfen tekrar deneyin.'
		]
	])('shows the message for %s', async (_, overrides, message) => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		const s = setup(overrides as Partial<SignInFlowDeps>);
		const { run } = await started(s);
		s.fake.callback(`code=c&state=${s.fake.openedState()}`);
		await run;
		expect([s.flow.view, s.flow.error]).toEqual(['start', message]);
		expect(s.deps.activateSession).not.toHaveBeenCalled();
		log.mockRestore();
	});

	it('resumes the held session on session_exists', async () => {
		const s = setup({
			signInWithTicket: async () => Promise.reject(serviceError('session_exists', 400))
		});
		const { run } = await started(s);
		s.fake.callback(`code=c&state=${s.fake.openedState()}`);
		await run;
		expect(s.deps.resumeSession).toHaveBeenCalledWith('/transactions');
		expect(s.flow.error).toBeNull();
		expect(s.flow.view).toBe('signing-in');
	});

	it('keeps the session_exists failure when there is nothing to resume', async () => {
		const s = setup({
			signInWithTicket: async () => Promise.reject(serviceError('session_exists', 400)),
			resumeSession: async () => false
		});
		const { run } = await started(s);
		s.fake.callback(`code=c&state=${s.fake.openedState()}`);
		await run;
		expect([s.flow.view, s.flow.error]).toEqual(['start', 'Zaten giriş yapmışsınız.']);
	});

	it('ends the wait with a text when the browser never called back in time', async () => {
		const s = setup({ callbackDeadlineMs: 30 });
		await s.flow.start();
		expect([s.flow.view, s.flow.error, s.flow.url, s.fake.listening()]).toEqual([
			'start',
			'Tarayıcıdaki giriş 10 dakika içinde tamamlanmadığı için bu deneme sona erdi. Yeniden denemek için “Tarayıcıda giriş yap” düğmesine basın.',
			null,
			0
		]);
		// Starting again asks for a new listener.
		s.deps.callbackDeadlineMs = undefined;
		const run = s.flow.start();
		await vi.waitFor(() => expect(s.fake.deps.openUrl).toHaveBeenCalledTimes(2));
		expect(s.fake.deps.listenForCallback).toHaveBeenCalledTimes(2);
		s.fake.callback(`code=c&state=${s.fake.openedState()}`);
		await run;
		expect(s.deps.activateSession).toHaveBeenCalledOnce();
	});

	it('reads the redirect when the session starts, not when the flow was made', async () => {
		const fake = fakeAttemptDeps();
		const activateSession = vi.fn(async () => {});
		let redirect = '/customers';
		const flow = new SignInFlow(
			{
				...fake.deps,
				signInWithTicket: async () => ({ status: 'complete', createdSessionId: 'sess_1' }),
				activateSession,
				resumeSession: async () => true
			},
			() => redirect
		);
		const run = flow.start();
		await vi.waitFor(() => expect(fake.deps.openUrl).toHaveBeenCalled());
		redirect = '/reports';
		fake.callback(`code=c&state=${fake.openedState()}`);
		await run;
		expect(activateSession).toHaveBeenCalledWith('sess_1', '/reports', 'org_1');
	});

	it('opens the same page again and stops on leaving', async () => {
		const s = setup();
		const { run } = await started(s);
		await s.flow.reopen();
		expect(s.fake.deps.openUrl.mock.calls[1][0]).toBe(s.fake.deps.openUrl.mock.calls[0][0]);
		s.flow.dispose();
		await run;
		expect(s.fake.listening()).toBe(0);
		expect(s.flow.view).toBe('waiting');
	});

	it('shows the shell failure when no port can be had', async () => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		const s = setup({ listenForCallback: async () => Promise.reject('Address already in use') });
		await s.flow.start();
		expect([s.flow.view, s.flow.error]).toEqual([
			'start',
			'Bir sorun oluştu. Lütfen tekrar deneyin.'
		]);
		expect(s.deps.openUrl).not.toHaveBeenCalled();
		log.mockRestore();
	});
});
