export { default as PageHeader } from './page-header.svelte';
export { default as FormErrorAlert } from './form-error-alert.svelte';
export { default as ConfirmDialog } from './confirm-dialog.svelte';
export { default as StatStrip } from './stat-strip.svelte';
export { default as ListPagination } from './list-pagination.svelte';
export type { StatCell } from './stat-strip';
export { documentTitle, TITLE_SUFFIX } from './document-title';
