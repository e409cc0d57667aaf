export { default as AsyncBlock } from './async-block.svelte';
export { default as HomeCard } from './home-card.svelte';
export { default as RecentEntries } from './recent-entries.svelte';
export { default as OpenAccounts } from './open-accounts.svelte';
export { default as PlaceholderRows } from './placeholder-rows.svelte';
export { SUMMARY_CELL_COUNT, productSummaryFor, stockGain, summaryCells } from './summary-cells';
export { NO_BUYER, NO_ENTRIES, RECENT_SIZE, recentRow, type RecentRow } from './recent-entries';
export { OPEN_ACCOUNT_LINES, openAccountBlocks, type OpenAccountBlock } from './open-accounts';
export { RANKING_LIMIT, homeDescription, homeReads, type HomeReads } from './home-data';
