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
	type ChartPoint,
	type PriceChartData
} from './price-chart-data';
export { PRICE_MISSING, checkPrice, checkProduct, type ProductFormValues } from './checks';
