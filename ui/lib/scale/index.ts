// The scale beside this computer: one shared reader and the parts that show it.
export { default as ScaleButton } from './scale-button.svelte';
export { default as ScaleIndicator } from './scale-indicator.svelte';
export { scale, type ScaleState, type TakeResult } from './scale.svelte';
export type { ScaleReading, ScaleSettings } from './reading';
