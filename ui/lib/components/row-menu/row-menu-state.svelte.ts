// Which row the one shared row menu belongs to, and the button it hangs from.
// A long table keeps a single menu instead of one per row.
export class RowMenuState<T> {
	open = $state(false);
	item = $state<T | null>(null);
	anchor = $state<HTMLElement | null>(null);

	/** Opens the menu for `item` under the row's button; a second click closes it. */
	toggle(item: T, anchor: HTMLElement): void {
		if (this.open && this.anchor === anchor) {
			this.open = false;
			return;
		}
		this.item = item;
		this.anchor = anchor;
		this.open = true;
	}

	/** Whether the menu is open under this button (for aria-expanded). */
	isOpenAt(anchor: HTMLElement | null): boolean {
		return this.open && anchor !== null && this.anchor === anchor;
	}
}
