// @vitest-environment jsdom
import { toast } from 'svelte-sonner';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OBJECT_URL_LIFETIME_MS, offerDownload, watchDownloads } from './download';

describe('offering a download', () => {
	beforeEach(() => {
		vi.useFakeTimers();
		URL.createObjectURL = vi.fn(() => 'blob:ledgora/1');
		URL.revokeObjectURL = vi.fn();
	});
	afterEach(() => vi.useRealTimers());

	it('clicks a hidden download link for the blob and frees it afterwards', async () => {
		const clicked: HTMLAnchorElement[] = [];
		const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
			this: HTMLAnchorElement
		) {
			clicked.push(this);
			expect(this.isConnected).toBe(true);
		});
		offerDownload(new Uint8Array([1, 2, 3]), 'islemler-2026-12-15.xlsx', 'application/x-test');

		expect(clicked).toHaveLength(1);
		expect(clicked[0].download).toBe('islemler-2026-12-15.xlsx');
		expect(clicked[0].getAttribute('href')).toBe('blob:ledgora/1');
		expect(clicked[0].isConnected).toBe(false);
		const blob = vi.mocked(URL.createObjectURL).mock.calls[0][0] as Blob;
		expect(blob.type).toBe('application/x-test');
		expect(blob.size).toBe(3);

		// The web view reads the blob after the click: it stays for a while.
		expect(URL.revokeObjectURL).not.toHaveBeenCalled();
		vi.advanceTimersByTime(OBJECT_URL_LIFETIME_MS);
		expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:ledgora/1');
		click.mockRestore();
	});
});

describe('download events', () => {
	type Callback = (payload: unknown) => void;
	let callbacks: Map<number, Callback>;
	let listening: Map<string, number>;

	beforeEach(() => {
		callbacks = new Map();
		listening = new Map();
		let next = 1;
		// The shell's side of the bridge, reduced to events.
		window.__LEDGORA__ = {
			callback: (fn: Callback) => {
				const id = next++;
				callbacks.set(id, fn);
				return id;
			},
			unregisterCallback: (id: number) => void callbacks.delete(id),
			invoke: async (cmd: string, args?: unknown) => {
				const a = args as { event: string; handler: number };
				if (cmd === 'event_listen') listening.set(a.event, a.handler);
				if (cmd === 'event_unlisten') listening.delete(a.event);
				return next++;
			}
		};
	});
	afterEach(() => {
		delete window.__LEDGORA__;
		vi.restoreAllMocks();
	});

	const emit = (event: string, payload: unknown) =>
		callbacks.get(listening.get(event)!)!({ event, id: 1, payload });

	it('shows a toast for a saved and for a failed file, until stopped', async () => {
		const success = vi.spyOn(toast, 'success');
		const error = vi.spyOn(toast, 'error');
		const stop = watchDownloads();
		await vi.waitFor(() => expect(listening.size).toBe(2));

		emit('download-finished', { path: '/home/a/İndirilenler/x.xlsx', fileName: 'x.xlsx' });
		expect(success).toHaveBeenCalledWith('x.xlsx İndirilenler klasörüne kaydedildi.');
		emit('download-failed', { fileName: 'y.xlsx', message: 'disk full' });
		expect(error).toHaveBeenCalledWith('y.xlsx kaydedilemedi.', { description: 'disk full' });

		stop();
		await vi.waitFor(() => expect(listening.size).toBe(0));
		expect(callbacks.size).toBe(0);
	});

	it('listens to nothing outside the desktop program', () => {
		delete window.__LEDGORA__;
		expect(() => watchDownloads()()).not.toThrow();
	});
});
