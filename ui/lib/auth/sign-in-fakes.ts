// The shell and backend seen by a sign-in attempt in tests: a callback
// bus standing for `auth-callback`, a browser that records what it opened.
import { vi } from 'vitest';
import type { TicketExchangeResult } from '$lib/api';
import type { AttemptDeps } from './sign-in-attempt';

export function fakeAttemptDeps(overrides: Partial<AttemptDeps> = {}) {
	const handlers = new Set<(query: string) => void>();
	let nextPort = 40000;
	const deps = {
		webAppUrl: 'http://127.0.0.1:8782/',
		randomBytes: (n: number) => crypto.getRandomValues(new Uint8Array(n)),
		sha256: (data: Uint8Array) => crypto.subtle.digest('SHA-256', data as BufferSource),
		listenForCallback: vi.fn(async () => nextPort++),
		onCallback: vi.fn(async (handler: (query: string) => void) => {
			handlers.add(handler);
			return () => void handlers.delete(handler);
		}),
		openUrl: vi.fn(async (_url: string) => {}),
		exchange: vi.fn(
			async ({ code }: { code: string; codeVerifier: string }): Promise<TicketExchangeResult> => ({
				ticket: `ticket-for-${code}`,
				organizationId: 'org_1'
			})
		)
	};
	// Overrides stay spies, so tests can read their calls too.
	for (const [key, value] of Object.entries(overrides)) {
		(deps as Record<string, unknown>)[key] =
			typeof value === 'function' ? vi.fn(value as (...args: never[]) => unknown) : value;
	}
	return {
		deps,
		/** Delivers one `auth-callback` with the raw query. */
		callback: (query: string) => [...handlers].forEach((h) => h(query)),
		listening: () => handlers.size,
		/** The state of the n-th opened authorize URL. */
		openedState: (n = -1) => new URL(deps.openUrl.mock.calls.at(n)![0]).searchParams.get('state')!
	};
}
