export { defaultProduct, productOrDefault } from './default-product';
export {
	PRESETS,
	isPreset,
	presetLabel,
	presetRange,
	type DayRange,
	type PresetValue
} from './presets';
export { istanbulMidnight, istanbulOffset } from './instants';
export { priceChangeRows, type PriceChangeRow } from './price-changes';
export {
	priceChartData,
	hasPriceHistory,
	valueDomain,
	timeTick,
	tickCount,
	tooltipHeading,
	valueTick,
	valuesAt,
	type ChartPoint,
	type PriceChartData
} from './price-chart-data';
export { PRICE_MISSING, checkPrice, checkProduct, type ProductFormValues } from './checks';
export {
	HISTORY_RANGES,
	DEFAULT_HISTORY_RANGE,
	historyRangeLabel,
	pricesSelection,
	type PricesSelection
} from './prices-page';
