export { default as DecimalInput } from './decimal-input.svelte';
export { default as DayPicker } from './day-picker.svelte';
export { default as CustomerPicker } from './customer-picker.svelte';
export { displayDecimal, readDecimal, tooManyDecimals, NOT_A_NUMBER } from './decimal-text';
export { default as FormField } from './form-field.svelte';
