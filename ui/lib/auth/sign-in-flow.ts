// The sign-in page's action: one browser attempt at a time, the ticket
// sign-in, and what the page shows meanwhile.
import { ApiError } from '$lib/api';
import { hasAuthErrorCode, translateAuthError, AUTH_FALLBACK_MESSAGE } from './messages';
import {
	beginAttempt,
	isAttemptCancelled,
	isAttemptExpired,
	type Attempt,
	type AttemptDeps
} from './sign-in-attempt';

export type SignInView = 'start' | 'waiting' | 'signing-in';

export interface SignInFlowDeps extends AttemptDeps {
	/** Creates a sign-in with the `ticket` strategy on the service client. */
	signInWithTicket(
		ticket: string
	): Promise<{ status: string | null; createdSessionId: string | null }>;
	activateSession(sessionId: string, redirect: string, organizationId: string): Promise<void>;
	resumeSession(redirect: string): Promise<boolean>;
}

/** Shown when the browser did not call back before the shell's listener gave up. */
export const ATTEMPT_EXPIRED_MESSAGE =
	'Tarayıcıdaki giriş 10 dakika içinde tamamlanmadığı için bu deneme sona erdi. Yeniden denemek için “Tarayıcıda giriş yap” düğmesine basın.';

/** The page's text for a failed action; none for a cancelled attempt. */
export function signInFailureMessage(error: unknown): string | null {
	if (isAttemptCancelled(error)) return null;
	if (isAttemptExpired(error)) return ATTEMPT_EXPIRED_MESSAGE;
	if (error instanceof ApiError) return error.message;
	return translateAuthError(error).form ?? AUTH_FALLBACK_MESSAGE;
}

/**
 * Page state and action. `onChange` is called after every change of `view`,
 * `error` or `url`. Only the newest run may change them: starting again,
 * cancelling or disposing makes every older run's outcome void.
 */
export class SignInFlow {
	view: SignInView = 'start';
	error: string | null = null;
	/** The running attempt's authorize URL, for "Sayfayı tekrar aç". */
	url: string | null = null;

	#run = 0;
	#attempt: Attempt | null = null;
	readonly #deps: SignInFlowDeps;
	readonly #redirect: () => string;
	readonly #onChange: () => void;

	/** `redirect` is read when the session is activated, so the page's current address counts. */
	constructor(deps: SignInFlowDeps, redirect: () => string, onChange: () => void = () => {}) {
		this.#deps = deps;
		this.#redirect = redirect;
		this.#onChange = onChange;
	}

	/** "Tarayıcıda giriş yap": a fresh attempt; resolves when this run has ended. */
	async start(): Promise<void> {
		this.#stopAttempt();
		const run = ++this.#run;
		this.#set({ view: 'waiting', error: null, url: null });
		try {
			const attempt = await beginAttempt(this.#deps);
			if (run !== this.#run) return attempt.cancel();
			this.#attempt = attempt;
			this.#set({ url: attempt.url });
			const { ticket, organizationId } = await attempt.result;
			if (run !== this.#run) return;
			this.#attempt = null;
			this.#set({ view: 'signing-in' });
			await this.#signIn(ticket, organizationId);
		} catch (error) {
			if (run !== this.#run) return;
			this.#attempt = null;
			this.#set({ view: 'start', error: signInFailureMessage(error), url: null });
		}
	}

	/** Opens the running attempt's authorize page in the browser again. */
	async reopen(): Promise<void> {
		if (this.url) await this.#deps.openUrl(this.url);
	}

	/** "Vazgeç": back to the start, no message. */
	cancel(): void {
		this.#stopAttempt();
		this.#run++;
		this.#set({ view: 'start', error: null, url: null });
	}

	/** Leaving the page: ends a running attempt without touching the state. */
	dispose(): void {
		this.#stopAttempt();
		this.#run++;
	}

	async #signIn(ticket: string, organizationId: string): Promise<void> {
		try {
			const signIn = await this.#deps.signInWithTicket(ticket);
			if (signIn.status !== 'complete' || !signIn.createdSessionId) {
				throw new Error(`sign-in status ${signIn.status}`);
			}
			await this.#deps.activateSession(signIn.createdSessionId, this.#redirect(), organizationId);
		} catch (error) {
			// This client already holds a signed-in session: carry on with it.
			if (
				hasAuthErrorCode(error, 'session_exists') &&
				(await this.#deps.resumeSession(this.#redirect()))
			) {
				return;
			}
			throw error;
		}
	}

	#stopAttempt(): void {
		this.#attempt?.cancel();
		this.#attempt = null;
	}

	#set(change: Partial<Pick<SignInFlow, 'view' | 'error' | 'url'>>): void {
		Object.assign(this, change);
		this.#onChange();
	}
}
