export { default as RowMenu } from './row-menu.svelte';
export { default as RowMenuButton } from './row-menu-button.svelte';
export { RowMenuState } from './row-menu-state.svelte';
