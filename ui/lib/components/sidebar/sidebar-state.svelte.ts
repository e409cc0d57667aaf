// Expanded or collapsed on wide windows; a sheet over the content below
// 768 px. Cmd/Ctrl+B toggles whichever applies.
import { getContext, setContext } from 'svelte';

export const NARROW_QUERY = '(max-width: 767px)';

export class SidebarState {
	expanded = $state(true);
	/** The sheet of the narrow layout. */
	sheetOpen = $state(false);
	narrow = $state(false);

	/** Follows the window width; returns the function that stops following. */
	watch(win: Window = window): () => void {
		const query = win.matchMedia?.(NARROW_QUERY);
		if (!query) return () => {};
		const read = () => {
			this.narrow = query.matches;
			if (!this.narrow) this.sheetOpen = false;
		};
		read();
		query.addEventListener('change', read);
		return () => query.removeEventListener('change', read);
	}

	toggle(): void {
		if (this.narrow) this.sheetOpen = !this.sheetOpen;
		else this.expanded = !this.expanded;
	}

	/** An entry was chosen: the sheet gets out of the way. */
	chosen(): void {
		this.sheetOpen = false;
	}

	/** Collapsed to the icon strip (never in the narrow layout). */
	get collapsed(): boolean {
		return !this.narrow && !this.expanded;
	}
}

const KEY = Symbol('sidebar');

export function provideSidebar(state = new SidebarState()): SidebarState {
	return setContext(KEY, state);
}

export function useSidebar(): SidebarState {
	const state = getContext<SidebarState | undefined>(KEY);
	if (!state) throw new Error('useSidebar() outside the app group');
	return state;
}
