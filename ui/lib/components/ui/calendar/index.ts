import Root from './calendar.svelte';

export { Root, Root as Calendar };
