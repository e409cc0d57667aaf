export { default as VirtualRows } from './virtual-rows.svelte';
export { RowOffsets, FALLBACK_ROW_HEIGHT, type RowWindow } from './row-offsets';
