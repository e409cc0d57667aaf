export { default as KindTabs } from './kind-tabs.svelte';
export { default as JournalFilters } from './journal-filters.svelte';
export { default as JournalTable } from './journal-table.svelte';
export { default as JournalEmpty } from './journal-empty.svelte';
