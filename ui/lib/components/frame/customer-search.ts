// The search behind the customer palette: debounced while typing, at once
// for an empty query, and only the newest search may touch what is shown.
import { apiErrorMessage } from '$lib/api';
import type { Counterparty } from '$lib/ledger';

export const SEARCH_DELAY_MS = 200;

export type SearchFn = (query: string) => Promise<Counterparty[]>;

export class CustomerSearch {
	results: Counterparty[] = [];
	error: string | null = null;
	loading = false;

	#latest = 0;
	#timer: ReturnType<typeof setTimeout> | null = null;
	readonly #search: SearchFn;
	readonly #onChange: () => void;

	/** `onChange` runs after every change of results, error or loading. */
	constructor(search: SearchFn, onChange: () => void = () => {}) {
		this.#search = search;
		this.#onChange = onChange;
	}

	/** A change of the query (or the palette opening): replaces any scheduled search. */
	schedule(query: string): void {
		this.cancel();
		if (query === '') {
			void this.#run(query);
			return;
		}
		this.#timer = setTimeout(() => {
			this.#timer = null;
			void this.#run(query);
		}, SEARCH_DELAY_MS);
	}

	/** Drops the scheduled search, if any (closing the palette). */
	cancel(): void {
		if (this.#timer !== null) clearTimeout(this.#timer);
		this.#timer = null;
	}

	async #run(query: string): Promise<void> {
		const id = ++this.#latest;
		this.loading = true;
		this.error = null;
		this.#onChange();
		try {
			const found = await this.#search(query);
			if (id !== this.#latest) return;
			this.results = found;
		} catch (failure) {
			if (id !== this.#latest) return;
			this.error = apiErrorMessage(failure);
		} finally {
			if (id === this.#latest) {
				this.loading = false;
				this.#onChange();
			}
		}
	}
}
