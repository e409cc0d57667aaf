import Root from './toggle-group.svelte';
import Item from './toggle-group-item.svelte';

export { toggleVariants, type ToggleSize, type ToggleVariant } from './toggle-variants';
export { Root, Item, Root as ToggleGroup, Item as ToggleGroupItem };
