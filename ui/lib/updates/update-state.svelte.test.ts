import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CHECK_INTERVAL_MS, INSTALL_ERROR_MESSAGE, UpdateState } from './update-state.svelte';
import type { AvailableUpdate, DownloadEvent, InstallKind } from './updater';

/** A promise the test settles by hand. */
function deferred<T = void>() {
	let resolve!: (value: T) => void;
	let reject!: (reason: unknown) => void;
	const promise = new Promise<T>((res, rej) => {
		resolve = res;
		reject = rej;
	});
	return { promise, resolve, reject };
}

/** An update on offer whose download the test drives message by message. */
function fakeUpdate(version: string, installKind: InstallKind = 'user-local') {
	let send: (event: DownloadEvent) => void = () => {};
	const download = deferred();
	const update: AvailableUpdate & { closed: number } = {
		currentVersion: '0.2.0',
		version,
		date: '2026-12-01T10:00:00Z',
		body: '',
		installKind,
		closed: 0,
		downloadAndInstall: vi.fn((onEvent: (event: DownloadEvent) => void) => {
			send = onEvent;
			return download.promise;
		}),
		async close() {
			update.closed++;
		}
	};
	return { update, send: (e: DownloadEvent) => send(e), download };
}

function setup(offers: (AvailableUpdate | null | Error)[]) {
	const queue = [...offers];
	const port = {
		check: vi.fn(async () => {
			const next = queue.shift() ?? null;
			if (next instanceof Error) throw next;
			return next;
		}),
		relaunch: vi.fn(() => new Promise<void>(() => {}))
	};
	return { state: new UpdateState(port), port };
}

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
	warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
	warn.mockRestore();
	vi.useRealTimers();
});

describe('checking', () => {
	it('offers a newer version in the dialog', async () => {
		const { update } = fakeUpdate('0.3.0');
		const { state } = setup([update]);
		await state.check();
		expect(state.open).toBe(true);
		expect(state.update).toBe(update);
		expect(state.error).toBeNull();
	});

	it('shows nothing when the shell has no update (the running version is offered)', async () => {
		const { state } = setup([null]);
		await state.check();
		expect(state.open).toBe(false);
		expect(state.update).toBeNull();
	});

	it('keeps a failed check to the console', async () => {
		const { state } = setup([new Error('the update server answered HTTP 404')]);
		await state.check();
		expect(state.open).toBe(false);
		expect(warn).toHaveBeenCalledWith('Update check failed', expect.any(Error));
	});

	it('"Sonra" puts 0.3.0 off for the run, but 0.3.1 is offered again', async () => {
		const first = fakeUpdate('0.3.0').update;
		const again = fakeUpdate('0.3.0').update;
		const newer = fakeUpdate('0.3.1').update;
		const { state } = setup([first, again, newer]);
		await state.check();
		state.dismiss();
		expect(state.open).toBe(false);
		expect(state.isDismissed('0.3.0')).toBe(true);

		await state.check();
		expect(state.open).toBe(false);
		expect(again.closed).toBe(1); // not offered, so released at once

		await state.check();
		expect(state.open).toBe(true);
		expect(state.update).toBe(newer);
		expect(first.closed).toBe(1); // the one held before is released
	});

	it('does nothing while the dialog is open, so the offer is not replaced', async () => {
		const offered = fakeUpdate('0.3.0').update;
		const { state, port } = setup([offered, fakeUpdate('0.3.1').update]);
		await state.check();
		await state.check();
		expect(port.check).toHaveBeenCalledTimes(1);
		expect(state.update).toBe(offered);
	});

	it('checks at start and every 6 hours until stopped', async () => {
		vi.useFakeTimers();
		const { state, port } = setup([]);
		const stop = state.start();
		expect(port.check).toHaveBeenCalledTimes(1);
		await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS - 1);
		expect(port.check).toHaveBeenCalledTimes(1);
		await vi.advanceTimersByTimeAsync(1);
		expect(port.check).toHaveBeenCalledTimes(2);
		stop();
		await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS * 3);
		expect(port.check).toHaveBeenCalledTimes(2);
	});
});

describe('an install the program does not update itself', () => {
	it.each<InstallKind>(['package-manager', 'not-installed'])(
		'%s: the version is offered, but nothing is downloaded',
		async (kind) => {
			const fake = fakeUpdate('0.3.0', kind);
			const { state, port } = setup([fake.update]);
			await state.check();
			expect(state.open).toBe(true);
			expect(state.installable).toBe(false);

			await state.install();
			expect(fake.update.downloadAndInstall).not.toHaveBeenCalled();
			expect(port.relaunch).not.toHaveBeenCalled();
			expect(state.installing).toBe(false);
			expect(state.error).toBeNull();

			state.dismiss();
			expect(state.open).toBe(false);
			expect(state.isDismissed('0.3.0')).toBe(true);
		}
	);
});

describe('installing', () => {
	async function offered() {
		const fake = fakeUpdate('0.3.0');
		const { state, port } = setup([fake.update]);
		await state.check();
		const installing = state.install();
		return { ...fake, state, port, installing };
	}

	it('counts the progress and restarts once installed', async () => {
		const { state, port, send, download, installing } = await offered();
		expect(state.installing).toBe(true);
		send({ event: 'Started', data: { contentLength: 1000 } });
		send({ event: 'Progress', data: { chunkLength: 250 } });
		expect(state.percent).toBe(25);
		send({ event: 'Progress', data: { chunkLength: 504 } });
		expect(state.percent).toBe(75); // 75.4 rounds to 75
		send({ event: 'Finished' });
		download.resolve();
		await vi.waitFor(() => expect(port.relaunch).toHaveBeenCalledTimes(1));
		expect(state.open).toBe(true);
		void installing;
	});

	it('shows 0 % without a content length, and never more than 100 %', async () => {
		const { state, send } = await offered();
		send({ event: 'Started', data: {} });
		send({ event: 'Progress', data: { chunkLength: 5000 } });
		expect(state.total).toBe(0);
		expect(state.percent).toBe(0);

		const other = await offered();
		other.send({ event: 'Started', data: { contentLength: 100 } });
		other.send({ event: 'Progress', data: { chunkLength: 180 } });
		expect(other.state.percent).toBe(100);
	});

	it('keeps the dialog open with the error after a failure, and "Tekrar dene" starts over', async () => {
		const { state, update, send, download, installing } = await offered();
		send({ event: 'Started', data: { contentLength: 10 } });
		send({ event: 'Progress', data: { chunkLength: 4 } });
		download.reject('the update\u2019s signature does not match its content');
		await installing;
		expect(warn).toHaveBeenCalledWith(
			'Update failed',
			'the update\u2019s signature does not match its content'
		);
		expect(state.error).toBe(INSTALL_ERROR_MESSAGE);
		expect(state.installing).toBe(false);
		expect(state.open).toBe(true);

		void state.install();
		expect(state.error).toBeNull();
		expect(state.downloaded).toBe(0);
		expect(state.total).toBe(0);
		expect(update.downloadAndInstall).toHaveBeenCalledTimes(2);
	});

	it('ignores every way of closing while installing', async () => {
		const { state } = await offered();
		state.dismiss();
		state.requestClose();
		expect(state.open).toBe(true);
		expect(state.isDismissed('0.3.0')).toBe(false);
		await state.install(); // a second click does not start a second download
		expect(state.update?.downloadAndInstall).toHaveBeenCalledTimes(1);
	});

	it('a failed restart is reported like a failed install', async () => {
		const { state, port, download, installing } = await offered();
		port.relaunch.mockRejectedValueOnce('failed to restart: Permission denied');
		download.resolve();
		await installing;
		expect(state.error).toBe(INSTALL_ERROR_MESSAGE);
		expect(warn).toHaveBeenCalledWith('Update failed', 'failed to restart: Permission denied');
	});
});
