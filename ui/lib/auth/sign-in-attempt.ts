// One browser sign-in attempt: a random state and verifier, the authorize
// URL, waiting for the loopback callback that carries our state, and the
// exchange of its code for a sign-in ticket.
import type { TicketExchangeBody, TicketExchangeResult } from '$lib/api';

/** What an attempt needs from the shell, the web view and the backend API. */
export interface AttemptDeps {
	/** The web application's base URL (build setting). */
	webAppUrl: string;
	randomBytes(length: number): Uint8Array;
	sha256(data: Uint8Array): Promise<ArrayBuffer>;
	/** `auth_callback_listen`: a loopback port that waits for one callback. */
	listenForCallback(): Promise<number>;
	/** Subscribes to `auth-callback` (payload: the callback's raw query); resolves with the unsubscribe. */
	onCallback(handler: (query: string) => void): Promise<() => void>;
	openUrl(url: string): Promise<void>;
	exchange(body: TicketExchangeBody): Promise<TicketExchangeResult>;
	/** How long the shell's listener waits for the callback; CALLBACK_DEADLINE_MS unless a test says otherwise. */
	callbackDeadlineMs?: number;
}

/** The shell's loopback listener gives up 600 s after it starts. */
export const CALLBACK_DEADLINE_MS = 600_000;

/** The attempt ended without a ticket: the user gave up here or in the browser. */
export class AttemptCancelled extends Error {
	constructor() {
		super('sign-in attempt cancelled');
		this.name = 'AttemptCancelled';
	}
}

export function isAttemptCancelled(error: unknown): boolean {
	return error instanceof AttemptCancelled;
}

/** The listener's time ran out before the browser called back: its port is gone. */
export class AttemptExpired extends Error {
	constructor() {
		super('sign-in attempt expired');
		this.name = 'AttemptExpired';
	}
}

export function isAttemptExpired(error: unknown): boolean {
	return error instanceof AttemptExpired;
}

/** Standard base64 with "-" for "+", "_" for "/" and no "=" padding. */
export function base64url(bytes: Uint8Array): string {
	let binary = '';
	for (const byte of bytes) binary += String.fromCharCode(byte);
	return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export interface AttemptSecrets {
	state: string;
	codeVerifier: string;
	codeChallenge: string;
}

export async function makeSecrets(
	deps: Pick<AttemptDeps, 'randomBytes' | 'sha256'>
): Promise<AttemptSecrets> {
	const state = base64url(deps.randomBytes(24));
	const codeVerifier = base64url(deps.randomBytes(48));
	const digest = await deps.sha256(new TextEncoder().encode(codeVerifier));
	return { state, codeVerifier, codeChallenge: base64url(new Uint8Array(digest)) };
}

/** `{webAppUrl}/desktop/authorize?port&state&code_challenge`, in that order. */
export function authorizeUrl(
	webAppUrl: string,
	port: number,
	state: string,
	codeChallenge: string
): string {
	const query = new URLSearchParams();
	query.set('port', String(port));
	query.set('state', state);
	query.set('code_challenge', codeChallenge);
	return `${webAppUrl.replace(/\/+$/, '')}/desktop/authorize?${query}`;
}

export interface Attempt {
	/** The authorize URL, for opening the page again. */
	url: string;
	/** The ticket and organization; rejects with AttemptCancelled, AttemptExpired, or the exchange's failure. */
	result: Promise<TicketExchangeResult>;
	/** Stops listening and ends the attempt as cancelled; harmless after it has ended. */
	cancel(): void;
}

/**
 * Begins an attempt: port, subscription, then the browser. Only a callback
 * whose `state` equals ours counts; others are ignored and waiting goes on.
 * Fails (before the browser opens) when the shell gives no port or
 * subscription; the failure of opening the browser rejects `result`. When
 * the listener's deadline passes first, the attempt ends as expired.
 */
export async function beginAttempt(deps: AttemptDeps): Promise<Attempt> {
	const secrets = await makeSecrets(deps);

	let settled = false;
	let unsubscribe: (() => void) | null = null;
	let finish!: (outcome: { code: string | null } | Error) => void;
	const callback = new Promise<{ code: string | null } | Error>((resolve) => (finish = resolve));
	const end = (outcome: { code: string | null } | Error) => {
		if (settled) return;
		settled = true;
		clearTimeout(deadline);
		unsubscribe?.();
		finish(outcome);
	};
	// Counted from before the shell's listener starts, so ours ends first.
	const deadline = setTimeout(
		() => end(new AttemptExpired()),
		deps.callbackDeadlineMs ?? CALLBACK_DEADLINE_MS
	);

	let url: string;
	try {
		const port = await deps.listenForCallback();
		url = authorizeUrl(deps.webAppUrl, port, secrets.state, secrets.codeChallenge);
		const stop = await deps.onCallback((query) => {
			const params = new URLSearchParams(query);
			if (params.get('state') !== secrets.state) return;
			end({ code: params.get('code') });
		});
		if (settled) stop();
		else unsubscribe = stop;
	} catch (error) {
		clearTimeout(deadline);
		throw error;
	}

	if (!settled) {
		deps
			.openUrl(url)
			.catch((error: unknown) => end(error instanceof Error ? error : new Error(String(error))));
	}

	const result = callback.then((outcome) => {
		if (outcome instanceof Error) throw outcome;
		if (!outcome.code) throw new AttemptCancelled();
		return deps.exchange({ code: outcome.code, codeVerifier: secrets.codeVerifier });
	});
	return { url, result, cancel: () => end(new AttemptCancelled()) };
}
