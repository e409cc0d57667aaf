// The app group's one new-entry state: which kind the entry dialog opens
// with, for which customer, and whether it is open.
import { getContext, setContext } from 'svelte';
import type { Counterparty, RecordableKind } from '$lib/ledger';

export class NewEntryState {
	open = $state(false);
	type = $state<RecordableKind>('deposit');
	customer = $state.raw<Counterparty | null>(null);

	/** Opens the entry dialog for `type`, with the customer preselected when given. */
	start(type: RecordableKind, customer: Counterparty | null = null): void {
		this.type = type;
		this.customer = customer;
		this.open = true;
	}
}

const KEY = Symbol('new-entry');

/** Called once by the app group's layout. */
export function provideNewEntry(state = new NewEntryState()): NewEntryState {
	return setContext(KEY, state);
}

/** The app group's new-entry state; only inside the app group. */
export function useNewEntry(): NewEntryState {
	const state = getContext<NewEntryState | undefined>(KEY);
	if (!state) throw new Error('useNewEntry() outside the app group');
	return state;
}
