export * from './records';
export {
	KINDS,
	RECORDABLE_KIND_INFOS,
	isEntryKind,
	isRecordableKind,
	kindInfo,
	type KindInfo
} from './kinds';
export {
	BALANCE_TEXTS,
	balanceState,
	balanceDisplay,
	balanceAmountOrMissing,
	type BalanceState,
	type BalanceDisplay
} from './balance';
export {
	DEFAULT_BASE_YIELD,
	effectiveBaseYield,
	payableWeight,
	yieldAdjustment,
	entryAmount,
	yieldExplanation,
	custodyOf,
	totalCustody,
	availableCustody,
	purchaseExcess,
	balanceAfter
} from './arithmetic';
export { toCents, fromCents, roundedDivision, addExact } from './cents';
export { entrySummary, custodyText } from './summary';
export { textOrNull, counterpartyBody, entryBodies, type CounterpartyInput } from './bodies';
export { default as KindBadge } from './kind-badge.svelte';
export { default as BalanceBadge } from './balance-badge.svelte';
export { default as EntrySummary } from './entry-summary.svelte';
