// Asking the user to prove who they are before a security-relevant change:
// the action is retried once after the dialog reports success.
import { isReverificationRequired } from './messages';

export class ReverificationCancelled extends Error {
	constructor() {
		super('reverification cancelled');
		this.name = 'ReverificationCancelled';
	}
}

/** True for the failure `withReverification` raises when the user declines. */
export function isReverificationCancelled(error: unknown): boolean {
	return error instanceof ReverificationCancelled;
}

type Listener = (open: boolean) => void;

/**
 * The one open request to the dialog. A new request first answers a still
 * open one as declined. Single-threaded: only the UI thread calls in.
 */
export class ReverificationRequests {
	#settle: ((verified: boolean) => void) | null = null;
	#listeners = new Set<Listener>();

	/** Opens the dialog; resolves true when the user verified, false when declined. */
	request(): Promise<boolean> {
		this.answer(false);
		return new Promise<boolean>((resolve) => {
			this.#settle = resolve;
			this.#notify(true);
		});
	}

	/** Answers the open request, if any, and closes the dialog. */
	answer(verified: boolean): void {
		const settle = this.#settle;
		if (!settle) return;
		this.#settle = null;
		settle(verified);
		this.#notify(false);
	}

	get open(): boolean {
		return this.#settle !== null;
	}

	/** Called with true when a request opens and false when it is answered. */
	subscribe(listener: Listener): () => void {
		this.#listeners.add(listener);
		return () => this.#listeners.delete(listener);
	}

	#notify(open: boolean): void {
		for (const listener of this.#listeners) listener(open);
	}
}

export const reverificationRequests = new ReverificationRequests();

/**
 * Runs `action`; when the service demands re-verification, asks through
 * `requests` and runs it once more, answering that outcome unchanged.
 * Declining fails with ReverificationCancelled; other failures pass through.
 */
export async function withReverification<T>(
	action: () => Promise<T>,
	requests: Pick<ReverificationRequests, 'request'> = reverificationRequests
): Promise<T> {
	try {
		return await action();
	} catch (error) {
		if (!isReverificationRequired(error)) throw error;
	}
	if (!(await requests.request())) throw new ReverificationCancelled();
	return action();
}
