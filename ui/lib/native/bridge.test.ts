// Outside the desktop shell (a plain browser, the dev server): nothing native.
import { describe, expect, it } from 'vitest';
import { BRIDGE_UNAVAILABLE, invoke, isNative, listen } from './index';

describe('without the shell', () => {
	it('reports no bridge and rejects calls with one clear text', async () => {
		expect(isNative()).toBe(false);
		await expect(invoke('app_version')).rejects.toBe(BRIDGE_UNAVAILABLE);
		await expect(listen('auth-callback', () => {})).rejects.toBe(BRIDGE_UNAVAILABLE);
	});
});
