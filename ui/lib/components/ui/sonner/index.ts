export { default as Toaster } from './sonner.svelte';
export { RootThemeClass } from './theme-class.svelte';
