export { default as ProductDialog } from './product-dialog.svelte';
export { default as TodayPriceButton } from './today-price-button.svelte';
export { default as NewPriceForm } from './new-price-form.svelte';
export { default as PriceChart } from './price-chart.svelte';
export { default as PriceChangeTable } from './price-change-table.svelte';
export { default as PeriodSelect } from './period-select.svelte';
