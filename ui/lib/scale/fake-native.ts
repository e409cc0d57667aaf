// The native bridge as the scale sees it, for tests: commands answer like the
// shell's, and the test plays the indicator through the open reading channel.
import { vi } from 'vitest';
import type { ScaleMessage, ScaleReading } from './reading';

export class FakeChannel {
	static all: FakeChannel[] = [];
	closed = false;
	constructor(
		public onmessage: (message: ScaleMessage) => void,
		private onclose?: () => void
	) {
		FakeChannel.all.push(this);
	}
	close() {
		this.closed = true;
		this.onclose?.();
	}
	toJSON() {
		return { __channel__: FakeChannel.all.indexOf(this) };
	}
}

/** Commands by name; a test may make one fail with `failing`. */
export const fakeInvoke = vi.fn(
	async (cmd: string, args: Record<string, unknown> = {}): Promise<unknown> => {
		const failure = failing.get(cmd);
		if (failure) {
			(args.onReading as FakeChannel | undefined)?.close();
			throw failure;
		}
		if (cmd === 'scale_ports') return [{ path: '/dev/ttyUSB0', name: 'usb-FTDI_FT232R-if00' }];
		return null;
	}
);

export const failing = new Map<string, string>();

/** The indicator sends a weight on the open channel. */
export function weigh(weight: string, { stable = true, net = false } = {}): void {
	const reading: ScaleReading = { weight, stable, net, at: Date.now() };
	FakeChannel.all.at(-1)?.onmessage({ event: 'Reading', data: reading });
}

export function resetFakeNative(): void {
	FakeChannel.all = [];
	failing.clear();
	fakeInvoke.mockClear();
}
