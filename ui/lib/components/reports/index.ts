export { default as ActivityBlock } from './activity-block.svelte';
export { default as PositionsChart } from './positions-chart.svelte';
export { default as RankingBlock } from './ranking-block.svelte';
export { default as ReportCard } from './report-card.svelte';
export { default as ReportControls } from './report-controls.svelte';
export { default as SeasonTable } from './season-table.svelte';
export { default as YieldChart } from './yield-chart.svelte';
export {
	ALL_DAYS,
	BUCKETS,
	RANKING_METRICS,
	REPORT_PERIODS,
	autoBucket,
	bucketAddress,
	metricAddress,
	periodAddress,
	rangeLength,
	reportPeriodOf,
	reportSelection,
	type ReportPeriod,
	type ReportSelection
} from './report-address';
export { loadReportBlocks, type ReportBlocks } from './report-blocks';
export { hasDeposits } from './chart-data';
