import { BRIDGE_UNAVAILABLE, nativeBridge } from './bridge';

interface Packet<T> {
	index: number;
	message?: T;
	end?: boolean;
}

/**
 * A stream of messages from one native operation. Pass it as an argument of
 * `invoke`; native code sends messages, then closes it. Messages reach
 * `onmessage` in the order they were sent, each once, none after the close.
 */
export class Channel<T = unknown> {
	readonly id: number;
	onmessage: (message: T) => void;
	#next = 0;
	#pending = new Map<number, Packet<T>>();
	#closed = false;
	#onclose: (() => void) | undefined;

	constructor(onmessage: (message: T) => void = () => {}, onclose?: () => void) {
		const bridge = nativeBridge();
		if (!bridge) throw new Error(BRIDGE_UNAVAILABLE);
		this.onmessage = onmessage;
		this.#onclose = onclose;
		this.id = bridge.callback((packet) => this.#receive(packet as Packet<T>));
	}

	get closed(): boolean {
		return this.#closed;
	}

	#receive(packet: Packet<T>): void {
		if (this.#closed || packet.index < this.#next) return;
		this.#pending.set(packet.index, packet);
		// Native code may deliver out of order; hand them on strictly in order.
		for (let p = this.#pending.get(this.#next); p; p = this.#pending.get(this.#next)) {
			this.#pending.delete(this.#next);
			this.#next++;
			if (p.end) {
				this.#close();
				return;
			}
			this.onmessage(p.message as T);
		}
	}

	#close(): void {
		this.#closed = true;
		this.#pending.clear();
		nativeBridge()?.unregisterCallback(this.id);
		this.#onclose?.();
	}

	toJSON(): { __channel__: number } {
		return { __channel__: this.id };
	}
}
