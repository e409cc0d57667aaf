export { LOCALE, TIME_ZONE, MISSING, toNumber, type NumericInput } from './locale';
export { formatNumber, formatKg, formatMoney, formatPricePerKg, formatSigned } from './numbers';
export {
	formatDate,
	formatLongDate,
	formatDayMonth,
	formatMonthYear,
	formatDateTime,
	formatDateParts,
	todayIso,
	addDays,
	seasonOf,
	type IsoDate,
	type Season
} from './dates';
export { initials, initialsOf, joinName, toTurkishLower } from './names';
export {
	parseDecimal,
	parseDecimalParts,
	groupDecimalInput,
	roundToCents,
	decimalPlaces
} from './decimal-input';
