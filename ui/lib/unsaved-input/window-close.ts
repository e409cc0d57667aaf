// The page's side of closing the window: while typed input is held, the shell
// does not close the window but asks the page, which answers after asking the
// user. Outside the desktop program there is no window to guard.

import { invoke, isNative, listen, type UnlistenFn } from '$lib/native';

export const CLOSE_REQUESTED = 'window-close-requested';

/** Tells the shell whether closing the window must ask the page first. */
export async function holdWindowClose(held: boolean): Promise<void> {
	if (!isNative()) return;
	await invoke('window_hold_close', { held }).catch(unexpected);
}

/** Answers the shell's close request: true closes the window. */
export async function answerWindowClose(close: boolean): Promise<void> {
	if (!isNative()) return;
	await invoke('window_answer_close', { close }).catch(unexpected);
}

/**
 * Calls `onrequest` each time the user asks to close the window while input
 * is held. Returns the function that stops listening.
 */
export function watchWindowClose(onrequest: () => void): () => void {
	if (!isNative()) return () => {};
	const stop: Promise<UnlistenFn | null> = listen(CLOSE_REQUESTED, onrequest).catch(unexpected);
	return () => void stop.then((fn) => fn?.()).catch(unexpected);
}

function unexpected(error: unknown): null {
	console.error('window close', error);
	return null;
}
