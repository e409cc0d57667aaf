import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { checkForUpdate, type DownloadEvent } from './updater';

interface Call {
	cmd: string;
	args: Record<string, unknown>;
}

// The page's side of the bridge as the shell's script provides it.
let calls: Call[] = [];
let answers: Record<string, (args: Record<string, unknown>) => unknown> = {};
const callbacks = new Map<number, (payload: unknown) => void>();

beforeEach(() => {
	calls = [];
	answers = {};
	callbacks.clear();
	let next = 1;
	Object.assign(globalThis, {
		window: {
			__LEDGORA__: {
				invoke: async (cmd: string, args: Record<string, unknown>) => {
					// Arguments travel as JSON, as over the real bridge.
					const sent = JSON.parse(JSON.stringify(args)) as Record<string, unknown>;
					calls.push({ cmd, args: sent });
					return answers[cmd]?.(sent) ?? null;
				},
				callback: (fn: (payload: unknown) => void) => {
					callbacks.set(next, fn);
					return next++;
				},
				unregisterCallback: (id: number) => callbacks.delete(id)
			}
		}
	});
});

afterEach(() => {
	delete (globalThis as { window?: unknown }).window;
});

const metadata = {
	rid: 7,
	currentVersion: '0.2.0',
	version: '0.3.0',
	date: '2026-12-01T10:00:00Z',
	body: 'Notlar',
	rawJson: { version: '0.3.0' },
	installKind: 'package-manager'
};

describe('checkForUpdate', () => {
	it('is null when the shell has no update', async () => {
		await expect(checkForUpdate()).resolves.toBeNull();
		expect(calls).toEqual([{ cmd: 'updater_check', args: {} }]);
	});

	it('wraps the offered update, whose download reports progress on a channel', async () => {
		answers.updater_check = () => metadata;
		const update = await checkForUpdate();
		expect(update).toMatchObject({
			currentVersion: '0.2.0',
			version: '0.3.0',
			body: 'Notlar',
			installKind: 'package-manager'
		});

		const seen: DownloadEvent[] = [];
		answers.updater_download_and_install = (args) => {
			const channel = (args.onEvent as { __channel__: number }).__channel__;
			const send = callbacks.get(channel)!;
			send({ index: 0, message: { event: 'Started', data: { contentLength: 10 } } });
			send({ index: 1, message: { event: 'Progress', data: { chunkLength: 10 } } });
			send({ index: 2, end: true });
			return null;
		};
		await update!.downloadAndInstall((event) => seen.push(event));
		expect(calls[1]).toMatchObject({
			cmd: 'updater_download_and_install',
			args: { rid: 7, onEvent: { __channel__: expect.any(Number) } }
		});
		expect(seen).toEqual([
			{ event: 'Started', data: { contentLength: 10 } },
			{ event: 'Progress', data: { chunkLength: 10 } }
		]);
		expect(callbacks.size).toBe(0); // the closed channel let go of its callback

		await update!.close();
		await update!.close();
		expect(calls.filter((c) => c.cmd === 'resources_close')).toEqual([
			{ cmd: 'resources_close', args: { rid: 7 } }
		]);
	});
});
