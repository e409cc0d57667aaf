export { default as EntryDialog } from './entry-dialog.svelte';
