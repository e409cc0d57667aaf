export { default as CustomerForm } from './customer-form.svelte';
