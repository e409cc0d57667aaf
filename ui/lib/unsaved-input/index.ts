// Typed input is never thrown away unasked: forms register whether they hold
// unsaved input; dialogs, navigation and the window ask before discarding it.
export { default as DiscardQuestion } from './discard-question.svelte';
export { default as UnsavedDialog } from './unsaved-dialog.svelte';
export { default as UnsavedInputGuard } from './unsaved-input-guard.svelte';
export { GuardedOpen } from './guarded-open.svelte';
export { inputSnapshot, sameInput } from './same-input';
export {
	trackUnsaved,
	unsavedInput,
	UnsavedInput,
	type UnsavedSource
} from './unsaved-input.svelte';
