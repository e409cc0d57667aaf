import { BRIDGE_UNAVAILABLE, nativeBridge } from './bridge';

export type InvokeArgs = Record<string, unknown>;

/**
 * Calls a native command by name with its argument object. Resolves with the
 * command's JSON result (null for "nothing"); rejects with the one line of
 * error text (a string), whether the bridge refused the call or the command
 * failed.
 */
export function invoke<T = unknown>(cmd: string, args: InvokeArgs = {}): Promise<T> {
	const bridge = nativeBridge();
	if (!bridge) return Promise.reject(BRIDGE_UNAVAILABLE);
	return bridge.invoke(cmd, args) as Promise<T>;
}

/** The error text of a rejected invoke (or of anything else thrown). */
export function errorText(error: unknown): string {
	if (typeof error === 'string') return error;
	if (error instanceof Error) return error.message;
	return String(error);
}
