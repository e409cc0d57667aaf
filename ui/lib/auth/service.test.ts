import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ClientTokenStore } from './client-token-store';
import { SecretStoreError } from './secret-store-error';

const created = vi.hoisted(() => ({ count: 0 }));
vi.mock('$app/navigation', () => ({ goto: vi.fn() }));
vi.mock('@clerk/clerk-js/no-rhc', () => ({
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
}));

afterEach(() => {
	created.count = 0;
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
});
