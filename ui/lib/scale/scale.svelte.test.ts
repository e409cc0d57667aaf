import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeChannel, failing, fakeInvoke, resetFakeNative, weigh } from './fake-native';
import { DEFAULT_SETTINGS, NOT_CONNECTED } from './reading';
import { ScaleStore } from './scale.svelte';

vi.mock('$lib/native', async (original) => {
	const fake = await import('./fake-native');
	return {
		...(await original<typeof import('$lib/native')>()),
		isNative: () => true,
		invoke: fake.fakeInvoke,
		Channel: fake.FakeChannel
	};
});

const USB = { ...DEFAULT_SETTINGS, device: '/dev/ttyUSB0' };
const PTY = { ...DEFAULT_SETTINGS, device: '/dev/pts/3', baud: 19200 };

const commands = () => fakeInvoke.mock.calls.map(([cmd, args]) => `${cmd} ${args?.device ?? ''}`);

describe("the window's scale", () => {
	let store: ScaleStore;
	beforeEach(() => {
		resetFakeNative();
		store = new ScaleStore();
	});
	afterEach(() => store.disconnect());

	it('opens the saved scale at start, after closing a reader an earlier page load left open', async () => {
		fakeInvoke.mockImplementationOnce(async () => USB);
		await store.start();
		expect(commands()).toEqual([
			'scale_settings_get ',
			'scale_close /dev/ttyUSB0',
			'scale_open /dev/ttyUSB0'
		]);
		expect(store.state).toBe('connected');
		weigh('812.5', { stable: false });
		expect(store.reading).toMatchObject({ weight: '812.5', stable: false });
		FakeChannel.all[0].onmessage({ event: 'Silent' });
		expect(store.reading).toBeNull();
	});

	it('a device that vanishes ends the reading with a Turkish reason, and can be opened again', async () => {
		await store.connect(USB);
		weigh('1250.5');
		FakeChannel.all[0].onmessage({
			event: 'Ended',
			data: { message: 'the device is gone (unplugged or closed)' }
		});
		FakeChannel.all[0].close();
		expect(store.state).toBe('failed');
		expect(store.reading).toBeNull();
		expect(store.error).toMatch(/^Kantar bağlantısı koptu/);
		expect(await store.take()).toEqual({ error: NOT_CONNECTED });

		expect(await store.connect(USB)).toBe(true);
		weigh('1250.5');
		expect(await store.take()).toEqual({ kg: 1250.5 });
	});

	it('says why a scale cannot be opened', async () => {
		failing.set('scale_open', '/dev/ttyUSB0: Permission denied');
		expect(await store.connect(USB)).toBe(false);
		expect(store.state).toBe('failed');
		expect(store.error).toContain('"dialout"');
	});

	it('goes back to the saved scale after other settings were tried', async () => {
		store.settings = USB;
		await store.connect(PTY);
		await store.restore();
		expect(commands().slice(-3)).toEqual([
			'scale_close /dev/pts/3',
			'scale_close /dev/ttyUSB0',
			'scale_open /dev/ttyUSB0'
		]);
		expect(store.state).toBe('connected');
	});
});
