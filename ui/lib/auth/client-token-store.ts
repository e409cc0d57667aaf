// Keeps the authentication service's client token for the page: read once
// from the shell's secret store, written back only when it changes.
import { errorText, invoke } from '$lib/native';
import { SecretStoreError } from './secret-store-error';

/** The one secret the shell keeps for the UI. */
export const CLIENT_TOKEN_KEY = 'clerk-client-token';

export interface ClientTokenStore {
	/** The stored token, or null when none is stored. Asks the shell once. */
	load(): Promise<string | null>;
	/** Stores `token` unless it is already the stored one. */
	save(token: string): Promise<void>;
}

/**
 * A store for one page. Concurrent loads share one `secret_get`; a failed
 * load is not remembered, so the next load asks again. A failing command
 * rejects the load or save with a SecretStoreError holding its text. A
 * failed save leaves the token that the shell holds in force, so the page
 * never works with a token that the next start would not have; the next
 * save of the same token tries again.
 */
export function createClientTokenStore(): ClientTokenStore {
	let known = false;
	let current: string | null = null;
	// What the shell is known to hold; undefined when not known.
	let persisted: string | null | undefined;
	let loading: Promise<string | null> | undefined;

	return {
		load() {
			if (known) return Promise.resolve(current);
			loading ??= invoke<string | null>('secret_get', { key: CLIENT_TOKEN_KEY })
				.catch((error: unknown) => {
					throw new SecretStoreError('read', errorText(error));
				})
				.then((stored) => {
					// A save during the load is newer than what was read.
					if (!known) {
						known = true;
						current = stored;
						persisted = stored;
					}
					return current;
				})
				.finally(() => {
					loading = undefined;
				});
			return loading;
		},

		async save(token) {
			if (known && token === current && token === persisted) return;
			known = true;
			current = token;
			try {
				await invoke<null>('secret_set', { key: CLIENT_TOKEN_KEY, value: token });
			} catch (error) {
				// Back to what the shell holds (ask it again when that is not known),
				// unless a newer save came meanwhile.
				if (current === token) {
					known = persisted !== undefined;
					current = persisted ?? null;
				}
				throw new SecretStoreError('write', errorText(error));
			}
			if (current === token) persisted = token;
		}
	};
}
