// The bar chart is imported from its own file (home loads it lazily): the
// chart library it brings must not reach every page that imports from here.
export { default as BlockError } from './block-error.svelte';
export { default as RankedList, type RankedListVariant } from './ranked-list.svelte';
export {
	ACTIVITY_SERIES,
	BAR_CHARTS,
	MONEY_SERIES,
	barGroups,
	hasActivity,
	type BarChartKind,
	type BarGroup,
	type BarSeries
} from './bar-groups';
export {
	MAX_AXIS_LABELS,
	bucketLabel,
	compactNumber,
	dayOf,
	labelStep,
	thinnedLabels,
	utcMidnight,
	yieldBandLabel
} from './chart-labels';
export { settle, type Block } from './block';
export { rankedLines, type RankedItem, type RankedLine } from './ranked-list';
