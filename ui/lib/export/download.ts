// Hands a file to the web view as a download; the desktop shell saves it in
// the user's download folder and reports the outcome as an event.

import { toast } from 'svelte-sonner';
import { isNative, listen, type UnlistenFn } from '$lib/native';

/**
 * How long the file's object URL outlives the click: the web view reads the
 * blob after the click returns, so it cannot be revoked at once.
 */
export const OBJECT_URL_LIFETIME_MS = 60_000;

export function offerDownload(data: BlobPart, fileName: string, type: string): void {
	const url = URL.createObjectURL(new Blob([data], { type }));
	const link = document.createElement('a');
	link.href = url;
	link.download = fileName;
	link.style.display = 'none';
	document.body.append(link);
	try {
		link.click();
	} finally {
		link.remove();
		setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
	}
}

export interface DownloadFinished {
	path: string;
	fileName: string;
}

export interface DownloadFailed {
	fileName: string;
	message: string;
}

export function downloadFinishedText(fileName: string): string {
	return `${fileName} İndirilenler klasörüne kaydedildi.`;
}

export function downloadFailedText(fileName: string): string {
	return `${fileName} kaydedilemedi.`;
}

/**
 * Shows a toast for each download the shell finishes or fails. Outside the
 * desktop program there is nothing to hear. Returns the function that stops
 * listening; call it once the frame goes.
 */
export function watchDownloads(): () => void {
	if (!isNative()) return () => {};
	const stops: Promise<UnlistenFn | null>[] = [
		listen<DownloadFinished>('download-finished', ({ payload }) =>
			toast.success(downloadFinishedText(payload.fileName))
		).catch(unexpected),
		listen<DownloadFailed>('download-failed', ({ payload }) =>
			toast.error(downloadFailedText(payload.fileName), { description: payload.message })
		).catch(unexpected)
	];
	return () => {
		for (const stop of stops) void stop.then((fn) => fn?.()).catch(unexpected);
	};
}

function unexpected(error: unknown): null {
	console.error('download events', error);
	return null;
}
