export { default as ProductDialog } from './product-dialog.svelte';
export { default as TodayPriceButton } from './today-price-button.svelte';
