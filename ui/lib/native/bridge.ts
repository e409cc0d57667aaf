// The page's side of the native bridge: window.__LEDGORA__, defined by the
// shell's bridge script before any page script runs. Every other module goes
// through ui/lib/native, never through window.webkit.

export interface LedgoraBridge {
	invoke(cmd: string, args?: unknown): Promise<unknown>;
	callback(fn: (payload: unknown) => void, once?: boolean): number;
	unregisterCallback(id: number): void;
}

declare global {
	interface Window {
		__LEDGORA__?: LedgoraBridge;
	}
}

/** Text of the rejection when the page runs outside the desktop shell. */
export const BRIDGE_UNAVAILABLE = 'native bridge unavailable';

/** True inside the desktop program's main window. */
export function isNative(): boolean {
	return typeof window !== 'undefined' && window.__LEDGORA__ !== undefined;
}

export function nativeBridge(): LedgoraBridge | undefined {
	return typeof window === 'undefined' ? undefined : window.__LEDGORA__;
}
