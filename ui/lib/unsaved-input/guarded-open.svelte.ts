// The open state of a dialog or popover whose form may hold typed input.
import { trackUnsaved } from './unsaved-input.svelte';

export interface OpenState {
	get(): boolean;
	set(open: boolean): void;
}

/**
 * Bind the root's `open` to `open` and a DiscardQuestion to `asking` and
 * `answer`: a close by the user (Escape, a click outside, a close button)
 * while `dirty` becomes the question; a close from code, after a save, does
 * not. Leaving the page and closing the window know about the form while it
 * is open. Create during component initialisation.
 */
export class GuardedOpen {
	asking = $state(false);
	#state: OpenState;
	#dirty: () => boolean;

	constructor(state: OpenState, dirty: () => boolean) {
		this.#state = state;
		this.#dirty = dirty;
		trackUnsaved(
			() => state.get() && dirty(),
			() => state.set(false)
		);
	}

	get open(): boolean {
		return this.#state.get();
	}

	set open(next: boolean) {
		if (next || !this.#dirty()) this.#state.set(next);
		else this.asking = true;
	}

	answer = (discard: boolean): void => {
		if (discard) this.#state.set(false);
	};
}
