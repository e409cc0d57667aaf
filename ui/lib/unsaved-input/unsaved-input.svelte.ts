// Which forms on screen hold typed input that is not saved. Forms register
// while they are mounted; leaving the page and closing the window ask first
// while any of them is dirty.
import { SvelteSet } from 'svelte/reactivity';

export interface UnsavedSource {
	/** Read at the moment of leaving, so a save that has just closed the form counts. */
	dirty(): boolean;
	/** Drops the typed input when the user chose to leave (e.g. closes a dialog). */
	discard?(): void;
}

export class UnsavedInput {
	#sources = new SvelteSet<UnsavedSource>();

	get dirty(): boolean {
		for (const source of this.#sources) if (source.dirty()) return true;
		return false;
	}

	/** Registers `source`; the returned function removes it. */
	add(source: UnsavedSource): () => void {
		this.#sources.add(source);
		return () => this.#sources.delete(source);
	}

	/** Every dirty source drops its input. */
	discard(): void {
		for (const source of [...this.#sources]) if (source.dirty()) source.discard?.();
	}
}

/** The app's one registry. */
export const unsavedInput = new UnsavedInput();

/**
 * Registers a form with the registry for as long as the calling component is
 * mounted. Call during component initialisation.
 */
export function trackUnsaved(
	dirty: () => boolean,
	discard?: () => void,
	registry: UnsavedInput = unsavedInput
): void {
	$effect(() => registry.add({ dirty, discard }));
}
