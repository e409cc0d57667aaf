import { beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '$lib/native';
import { CLIENT_TOKEN_KEY, createClientTokenStore } from './client-token-store';
import { SecretStoreError } from './secret-store-error';

vi.mock('$lib/native', async (original) => ({
	...(await original<typeof import('$lib/native')>()),
	invoke: vi.fn()
}));
const invokeMock = vi.mocked(invoke);

const LOCKED = 'Cannot create an item in a locked collection';

/** The store's failure: which operation, and the credential store's own text. */
async function storeFailure(promise: Promise<unknown>): Promise<[string, string]> {
	const error = await promise.then(
		() => null,
		(e: unknown) => e
	);
	expect(error).toBeInstanceOf(SecretStoreError);
	const { operation, detail } = error as SecretStoreError;
	return [operation, detail];
}

describe('client token store', () => {
	beforeEach(() => invokeMock.mockReset());

	it.each([
		['a stored token', 'tok-1'],
		['nothing stored', null]
	])('asks the shell once for %s', async (_, stored) => {
		invokeMock.mockResolvedValueOnce(stored);
		const store = createClientTokenStore();
		const [first, second] = await Promise.all([store.load(), store.load()]);
		expect(await store.load()).toBe(stored);
		expect([first, second]).toEqual([stored, stored]);
		expect(invokeMock).toHaveBeenCalledExactlyOnceWith('secret_get', { key: CLIENT_TOKEN_KEY });
	});

	it('fails a load with the store’s text and asks again next time', async () => {
		invokeMock.mockRejectedValueOnce('The name org.freedesktop.secrets was not provided');
		invokeMock.mockResolvedValueOnce('tok');
		const store = createClientTokenStore();
		expect(await storeFailure(store.load())).toEqual([
			'read',
			'The name org.freedesktop.secrets was not provided'
		]);
		expect(await store.load()).toBe('tok');
		expect(invokeMock).toHaveBeenCalledTimes(2);
	});

	it('saves only a changed token', async () => {
		invokeMock.mockResolvedValue(null);
		invokeMock.mockResolvedValueOnce('old');
		const store = createClientTokenStore();
		await store.load();

		await store.save('old');
		expect(invokeMock).toHaveBeenCalledTimes(1);

		await store.save('new');
		expect(invokeMock).toHaveBeenLastCalledWith('secret_set', {
			key: CLIENT_TOKEN_KEY,
			value: 'new'
		});
		await store.save('new');
		expect(await store.load()).toBe('new');
		expect(invokeMock).toHaveBeenCalledTimes(2);
	});

	it('saves the empty token too, unlike a missing one', async () => {
		invokeMock.mockResolvedValue(null);
		const store = createClientTokenStore();
		expect(await store.load()).toBeNull();
		await store.save('');
		expect(invokeMock).toHaveBeenLastCalledWith('secret_set', { key: CLIENT_TOKEN_KEY, value: '' });
		expect(await store.load()).toBe('');
	});

	it('fails a save with the store’s text and keeps the token the shell holds', async () => {
		invokeMock.mockResolvedValueOnce('old');
		invokeMock.mockRejectedValueOnce(LOCKED);
		invokeMock.mockResolvedValueOnce(null);
		const store = createClientTokenStore();
		await store.load();
		expect(await storeFailure(store.save('new'))).toEqual(['write', LOCKED]);
		// What the next start would find, not the token that was lost.
		expect(await store.load()).toBe('old');
		await store.save('new');
		expect(invokeMock).toHaveBeenCalledTimes(3);
		expect(invokeMock).toHaveBeenLastCalledWith('secret_set', {
			key: CLIENT_TOKEN_KEY,
			value: 'new'
		});
		expect(await store.load()).toBe('new');
	});

	it('asks the shell again after a failed save before any load', async () => {
		invokeMock.mockRejectedValueOnce(LOCKED);
		invokeMock.mockResolvedValueOnce('kept');
		const store = createClientTokenStore();
		expect(await storeFailure(store.save('new'))).toEqual(['write', LOCKED]);
		expect(await store.load()).toBe('kept');
		expect(invokeMock).toHaveBeenLastCalledWith('secret_get', { key: CLIENT_TOKEN_KEY });
	});

	it('keeps a token saved while the first load was still running', async () => {
		let finishLoad: (value: string | null) => void = () => {};
		invokeMock.mockReturnValueOnce(new Promise((resolve) => (finishLoad = resolve)));
		invokeMock.mockResolvedValueOnce(null);
		const store = createClientTokenStore();
		const loading = store.load();
		await store.save('fresh');
		finishLoad('stale');
		expect(await loading).toBe('fresh');
		expect(await store.load()).toBe('fresh');
	});
});
