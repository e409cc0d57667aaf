import { invoke } from './invoke';

/** A native object handed to the page by id; close it when done. */
export class Resource {
	readonly rid: number;
	#closed = false;

	constructor(rid: number) {
		this.rid = rid;
	}

	/** Frees the native object. Closing twice asks native code once. */
	async close(): Promise<void> {
		if (this.#closed) return;
		this.#closed = true;
		await invoke('resources_close', { rid: this.rid });
	}
}
