// The list's id, shared from the root to the input: the input is a combobox
// that must name the list it controls, which the kit leaves out.
import { getContext, setContext } from 'svelte';

const KEY = Symbol('command-list-id');

export function provideListId(id: string): string {
	return setContext(KEY, id);
}

/** The root's list id; undefined outside a root of this folder. */
export function useListId(): string | undefined {
	return getContext<string | undefined>(KEY);
}
