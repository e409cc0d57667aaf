// The price chart is imported from its own file: the chart library it brings
// must not reach every page that imports from here (the frame does).
export { default as ProductDialog } from './product-dialog.svelte';
export { default as TodayPriceButton } from './today-price-button.svelte';
export { default as NewPriceForm } from './new-price-form.svelte';
export { default as PriceChangeTable } from './price-change-table.svelte';
export { default as PeriodSelect } from './period-select.svelte';
