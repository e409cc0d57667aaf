// Where each row of a long list sits, from the heights measured so far. Rows
// not measured yet count at the mean of the measured ones, so the spacers
// standing in for unrendered rows keep the scroll range close to the real one.

/** Height assumed before any row of the list has been measured. */
export const FALLBACK_ROW_HEIGHT = 40;

export interface RowWindow {
	/** Index of the first rendered row. */
	start: number;
	/** Index after the last rendered row. */
	end: number;
	/** Height of the rows above the window. */
	before: number;
	/** Height of the rows below the window. */
	after: number;
}

export class RowOffsets {
	readonly #keys: readonly string[];
	readonly #measured: ReadonlyMap<string, number>;
	readonly #estimate: number;
	/** offsets[i] = top of row i; offsets[count] = the list's height. */
	readonly #offsets: Float64Array;

	constructor(keys: readonly string[], measured: ReadonlyMap<string, number>) {
		this.#keys = keys;
		this.#measured = measured;
		let sum = 0;
		for (const h of measured.values()) sum += h;
		const estimate = measured.size > 0 ? sum / measured.size : FALLBACK_ROW_HEIGHT;
		this.#estimate = estimate;
		this.#offsets = new Float64Array(keys.length + 1);
		for (let i = 0; i < keys.length; i++) {
			this.#offsets[i + 1] = this.#offsets[i] + (measured.get(keys[i]) ?? estimate);
		}
	}

	get count(): number {
		return this.#keys.length;
	}

	get total(): number {
		return this.#offsets[this.#keys.length];
	}

	top(index: number): number {
		return this.#offsets[index];
	}

	/**
	 * Whether a measured height differs from the one these offsets assume for
	 * the row, so rows of one height are recorded once, not one by one.
	 */
	differs(key: string, height: number): boolean {
		const assumed = this.#measured.get(key) ?? this.#estimate;
		return Math.abs(assumed - height) > 0.5;
	}

	/** The row covering `y` (clamped to the list). */
	indexAt(y: number): number {
		const n = this.#keys.length;
		if (n === 0 || y <= 0) return 0;
		if (y >= this.total) return n - 1;
		let lo = 0;
		let hi = n - 1;
		while (lo < hi) {
			const mid = (lo + hi + 1) >> 1;
			if (this.#offsets[mid] <= y) lo = mid;
			else hi = mid - 1;
		}
		return lo;
	}

	/**
	 * The rows to render for the visible band [viewTop, viewBottom) in list
	 * coordinates, with `overscan` extra rows on each side so that keyboard
	 * focus moving to the next row finds it rendered.
	 */
	window(viewTop: number, viewBottom: number, overscan: number): RowWindow {
		const n = this.#keys.length;
		if (n === 0 || viewBottom <= 0 || viewTop >= this.total || viewBottom <= viewTop) {
			// Nothing of the list is on screen: keep the edge nearest the view.
			const start = viewTop >= this.total && n > 0 ? Math.max(0, n - overscan) : 0;
			const end = Math.min(n, start + overscan);
			return this.#span(start, end);
		}
		const first = this.indexAt(viewTop);
		const last = this.indexAt(viewBottom - 0.001);
		return this.#span(Math.max(0, first - overscan), Math.min(n, last + 1 + overscan));
	}

	#span(start: number, end: number): RowWindow {
		return {
			start,
			end,
			before: this.#offsets[start],
			after: this.total - this.#offsets[end]
		};
	}
}
