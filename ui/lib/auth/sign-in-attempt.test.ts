import { describe, expect, it, vi } from 'vitest';
import {
	CALLBACK_DEADLINE_MS,
	authorizeUrl,
	base64url,
	beginAttempt,
	isAttemptCancelled,
	isAttemptExpired,
	makeSecrets
} from './sign-in-attempt';
import { fakeAttemptDeps } from './sign-in-fakes';

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('attempt secrets', () => {
	it('are URL-safe and of the fixed lengths', async () => {
		const { deps } = fakeAttemptDeps();
		for (let i = 0; i < 20; i++) {
			const s = await makeSecrets(deps);
			expect([s.state.length, s.codeVerifier.length, s.codeChallenge.length]).toEqual([32, 64, 43]);
			expect(s.state + s.codeVerifier + s.codeChallenge).toMatch(/^[A-Za-z0-9_-]+$/);
		}
	});

	it('challenge the verifier with its SHA-256', async () => {
		// The example pair of the PKCE standard (RFC 7636, appendix B).
		const verifier = 'dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk';
		const digest = new Uint8Array(
			await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier))
		);
		expect(base64url(digest)).toBe('E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM');
		expect(base64url(new Uint8Array([0xfb, 0xff]))).toBe('-_8');
	});

	it('build the authorize URL with port, state and challenge in order', () => {
		expect(authorizeUrl('https://app.ledgora.com.tr/', 51234, 'st', 'ch')).toBe(
			'https://app.ledgora.com.tr/desktop/authorize?port=51234&state=st&code_challenge=ch'
		);
	});
});

describe('beginAttempt', () => {
	it('listens before opening the browser and exchanges the matching code', async () => {
		const fake = fakeAttemptDeps();
		fake.deps.openUrl.mockImplementation(async () => {
			expect(fake.listening()).toBe(1);
		});
		const attempt = await beginAttempt(fake.deps);
		expect(attempt.url).toMatch(
			/^http:\/\/127\.0\.0\.1:8782\/desktop\/authorize\?port=40000&state=/
		);
		expect(fake.deps.openUrl).toHaveBeenCalledWith(attempt.url);

		const state = fake.openedState();
		fake.callback(`code=c1&state=${state}`);
		await expect(attempt.result).resolves.toEqual({
			ticket: 'ticket-for-c1',
			organizationId: 'org_1'
		});
		const { codeVerifier } = fake.deps.exchange.mock.calls[0][0];
		const challenge = new URL(attempt.url).searchParams.get('code_challenge');
		const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(codeVerifier));
		expect(base64url(new Uint8Array(digest))).toBe(challenge);
		expect(fake.listening()).toBe(0);
	});

	it('ignores callbacks of another or no state and keeps waiting', async () => {
		const fake = fakeAttemptDeps();
		const attempt = await beginAttempt(fake.deps);
		let done = false;
		void attempt.result.then(() => (done = true));
		fake.callback('code=stale&state=someone-else');
		fake.callback('code=nostate');
		fake.callback('');
		await settle();
		expect(done).toBe(false);
		expect(fake.listening()).toBe(1);
		fake.callback(`state=${fake.openedState()}&code=good`);
		await expect(attempt.result).resolves.toMatchObject({ ticket: 'ticket-for-good' });
	});

	it.each([
		['the browser reports a failure', (s: string) => `error=access_denied&state=${s}`],
		['the code is empty', (s: string) => `code=&state=${s}`]
	])('ends as cancelled when %s', async (_, query) => {
		const fake = fakeAttemptDeps();
		const attempt = await beginAttempt(fake.deps);
		fake.callback(query(fake.openedState()));
		expect(isAttemptCancelled(await attempt.result.catch((e) => e))).toBe(true);
		expect(fake.deps.exchange).not.toHaveBeenCalled();
	});

	it('cancels: stops listening, and a late callback changes nothing', async () => {
		const fake = fakeAttemptDeps();
		const attempt = await beginAttempt(fake.deps);
		attempt.cancel();
		expect(fake.listening()).toBe(0);
		expect(isAttemptCancelled(await attempt.result.catch((e) => e))).toBe(true);
		attempt.cancel();
		expect(fake.deps.exchange).not.toHaveBeenCalled();
	});

	it('ends as expired at the listener’s deadline; a late callback changes nothing', async () => {
		const fake = fakeAttemptDeps({ callbackDeadlineMs: 30 });
		const attempt = await beginAttempt(fake.deps);
		expect(isAttemptExpired(await attempt.result.catch((e) => e))).toBe(true);
		expect(fake.listening()).toBe(0);
		fake.callback(`code=late&state=${fake.openedState()}`);
		await settle();
		expect(fake.deps.exchange).not.toHaveBeenCalled();
	});

	it('waits for the callback as long as the shell’s listener does, 600 s', async () => {
		expect(CALLBACK_DEADLINE_MS).toBe(600_000);
		vi.useFakeTimers();
		try {
			const fake = fakeAttemptDeps();
			const attempt = await beginAttempt(fake.deps);
			let outcome: unknown = 'pending';
			attempt.result.catch((e: unknown) => (outcome = e));
			await vi.advanceTimersByTimeAsync(CALLBACK_DEADLINE_MS - 1);
			expect(outcome).toBe('pending');
			await vi.advanceTimersByTimeAsync(1);
			expect(isAttemptExpired(outcome)).toBe(true);
		} finally {
			vi.useRealTimers();
		}
	});

	it('a callback before the deadline wins and ends the timer', async () => {
		vi.useFakeTimers();
		try {
			const fake = fakeAttemptDeps();
			const attempt = await beginAttempt(fake.deps);
			fake.callback(`code=c&state=${fake.openedState()}`);
			await expect(attempt.result).resolves.toMatchObject({ ticket: 'ticket-for-c' });
			expect(vi.getTimerCount()).toBe(0);
		} finally {
			vi.useRealTimers();
		}
	});

	it('passes the exchange failure on', async () => {
		const failure = new Error('DESKTOP_AUTH_CODE_INVALID');
		const fake = fakeAttemptDeps({
			exchange: async () => {
				throw failure;
			}
		});
		const attempt = await beginAttempt(fake.deps);
		fake.callback(`code=used&state=${fake.openedState()}`);
		await expect(attempt.result).rejects.toBe(failure);
	});
});
