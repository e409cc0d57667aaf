// The balances screen: views of the balance sheet, their lists and their paper form.
export { default as ViewTabs } from './view-tabs.svelte';
export { default as BalanceSide } from './balance-side.svelte';
export { default as PrintMenu } from './print-menu.svelte';
export { default as BalancesPrint } from './balances-print.svelte';
export {
	balanceView,
	moneyView,
	nutView,
	nutProduct,
	netText,
	ownNutsKg,
	viewKindOf,
	type BalanceSide as BalanceViewSide,
	type BalanceView,
	type ViewKind
} from './balance-views';
export { balanceStatCells, formatViewAmount } from './balance-stats';
export { filterLines, filterKey, type RankedLine } from './name-filter';
export { printBalances, printedViews, type PrintChoice, type PrintRequest } from './print-balances';
export { pairedRows, paperNumber, printPages, printTitle, PRINT_LAYOUT } from './print-layout';
