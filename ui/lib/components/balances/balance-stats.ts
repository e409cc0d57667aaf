import type { StatCell } from '$lib/components/stat-strip';
import { formatKg, formatMoney } from '$lib/format';
import { netText, ownNutsKg, type BalanceView } from './balance-views';

/** A view's figure in its screen format: whole lira without decimals, kilograms up to two. */
export function formatViewAmount(view: Pick<BalanceView, 'kind'>, value: number): string {
	return view.kind === 'money' ? formatMoney(value) : formatKg(value);
}

/**
 * The stat strip of a view: both sides with their totals and line counts and
 * the net; a nut view adds the warehouse stock first and our own nuts last.
 */
export function balanceStatCells(view: BalanceView): StatCell[] {
	const format = (value: number) => formatViewAmount(view, value);
	const cells: StatCell[] = [
		{
			label: view.receivable.title,
			value: format(view.receivable.total),
			hint: `${view.receivable.lines.length} hesap`
		},
		{
			label: view.payable.title,
			value: format(view.payable.total),
			hint: `${view.payable.lines.length} hesap`
		},
		{ label: netText(view.net), value: format(Math.abs(view.net)) }
	];
	if (view.kind === 'money') return cells;
	const stock = view.stockKg ?? 0;
	return [
		{ label: 'Depodaki fındık', value: format(stock), hint: 'Gelen − satılan', alert: stock < 0 },
		...cells,
		{
			label: 'Bizim fındığımız',
			value: format(ownNutsKg(view)),
			hint: 'Depo − emanet + fındık alacağı'
		}
	];
}
