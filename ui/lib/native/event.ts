import { BRIDGE_UNAVAILABLE, nativeBridge } from './bridge';
import { invoke } from './invoke';

/** What a listener receives for each emission. */
export interface NativeEvent<T> {
	event: string;
	id: number;
	payload: T;
}

export type UnlistenFn = () => Promise<void>;

/**
 * Subscribes to an application event (from native code or `emit`). Resolves
 * with a function that ends the subscription; calling it twice is harmless.
 */
export async function listen<T = unknown>(
	event: string,
	handler: (event: NativeEvent<T>) => void
): Promise<UnlistenFn> {
	const bridge = nativeBridge();
	if (!bridge) throw BRIDGE_UNAVAILABLE;
	const callback = bridge.callback((e) => handler(e as NativeEvent<T>));
	let eventId: number;
	try {
		eventId = await invoke<number>('event_listen', { event, target: 'any', handler: callback });
	} catch (error) {
		bridge.unregisterCallback(callback);
		throw error;
	}
	let done = false;
	return async () => {
		if (done) return;
		done = true;
		bridge.unregisterCallback(callback);
		await invoke('event_unlisten', { event, eventId });
	};
}

/** Emits an application event to every listener. */
export function emit(event: string, payload?: unknown): Promise<void> {
	return invoke('event_emit', { event, payload: payload ?? null });
}
