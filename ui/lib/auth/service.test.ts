import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ClientTokenStore } from './client-token-store';
import { SecretStoreError } from './secret-store-error';

const created = vi.hoisted(() => ({ count: 0, imported: false }));
// The library's stand-in; counts its imports and its instances.
const clerkModule = vi.hoisted(() => () => {
	created.imported = true;
	return {
		Clerk: class {
			session = null;
			constructor() {
				created.count++;
			}
			__internal_onBeforeRequest() {}
			__internal_onAfterResponse() {}
			async load() {}
			addListener() {}
		}
	};
});
vi.mock('$app/navigation', () => ({ goto: vi.fn() }));
vi.mock('@clerk/clerk-js/no-rhc', clerkModule);

afterEach(() => {
	created.count = 0;
	created.imported = false;
	vi.resetModules();
});

describe('loadAuthService', () => {
	it('reads the stored token first: a store that cannot be read fails the load, which may be tried again', async () => {
		const { loadAuthService } = await import('./service');
		const failure = new SecretStoreError('read', 'Cannot create an item in a locked collection');
		const store: ClientTokenStore = {
			load: vi.fn().mockRejectedValueOnce(failure).mockResolvedValue('tok'),
			save: vi.fn()
		};
		await expect(loadAuthService('pk_live_x', store)).rejects.toBe(failure);
		expect(created.count).toBe(0);

		await expect(loadAuthService('pk_live_x', store)).resolves.toBeDefined();
		expect(created.count).toBe(1);
	});

	it('fetches the library while the stored token is read, and starts it only after', async () => {
		// A fresh stand-in, so that its import is seen.
		vi.doMock('@clerk/clerk-js/no-rhc', clerkModule);
		const { loadAuthService } = await import('./service');
		let release: (token: string | null) => void = () => {};
		const store: ClientTokenStore = {
			load: vi.fn(() => new Promise<string | null>((resolve) => (release = resolve))),
			save: vi.fn()
		};
		const loading = loadAuthService('pk_live_x', store);
		await vi.waitFor(() => expect(created.imported).toBe(true));
		expect(created.count).toBe(0);

		release('tok');
		await expect(loading).resolves.toBeDefined();
		expect(created.count).toBe(1);
	});
});
