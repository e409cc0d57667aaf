// The figures at the top of a customer's page and the texts that depend on
// the customer's account.

import type { StatCell } from '$lib/components/stat-strip';
import { formatKg, formatMoney } from '$lib/format';
import {
	addExact,
	balanceState,
	BALANCE_TEXTS,
	totalCustody,
	type Counterparty,
	type StatementLine
} from '$lib/ledger';

interface Totals {
	kg: number;
	money: number;
}

function totals(lines: readonly StatementLine[]): Totals {
	return {
		kg: addExact(...lines.map((l) => l.payableWeightKg ?? 0)),
		money: addExact(...lines.map((l) => l.amount ?? 0))
	};
}

function salesCells(sales: readonly StatementLine[]): StatCell[] {
	const all = totals(sales);
	const open = totals(sales.filter((l) => !l.invoiceId));
	return [
		{ label: 'Aldığı fındık', value: formatKg(all.kg), hint: formatMoney(all.money) },
		{
			label: 'Faturalanmamış satış',
			value: formatMoney(open.money),
			hint: open.kg !== 0 ? formatKg(open.kg) : undefined
		}
	];
}

/**
 * The stat strip of a customer's page: the balance, then for a buyer its
 * purchases from us, for a grower the custody and what we bought (and what we
 * sold when there is any), over the period's statement.
 */
export function customerStats(customer: Counterparty, lines: readonly StatementLine[]): StatCell[] {
	const state = balanceState(customer.balance);
	const cells: StatCell[] = [
		{
			label: BALANCE_TEXTS[state].long,
			value: state === 'settled' ? '0 ₺' : formatMoney(Math.abs(customer.balance))
		}
	];
	const sales = lines.filter((l) => l.type === 'sale');
	if (customer.kind === 'company') return [...cells, ...salesCells(sales)];

	const custody = totalCustody(customer);
	cells.push(
		custody < 0
			? {
					label: 'Fındık alacağımız',
					value: formatKg(-custody),
					hint: 'Getirdiğinden fazlasını aldık'
				}
			: { label: 'Emanetteki fındık', value: formatKg(custody) }
	);
	const bought = totals(lines.filter((l) => l.type === 'purchase'));
	cells.push({
		label: 'Aldığımız fındık',
		value: formatKg(bought.kg),
		hint: formatMoney(bought.money)
	});
	if (totals(sales).kg !== 0) cells.push(salesCells(sales)[0]);
	return cells;
}

/** Whether the customer still has money or nuts on account. */
export function hasOpenAccount(customer: Counterparty): boolean {
	return (customer.balance ?? 0) !== 0 || (customer.deposits ?? []).some((d) => d.depositKg !== 0);
}

/** The customer delete dialog's text. */
export function deleteCustomerText(customer: Counterparty): string {
	return hasOpenAccount(customer)
		? 'Bu müşterinin açık hesabı ya da emaneti var. Silinse de geçmiş işlemleri raporlarda kalır, ama listede görünmez.'
		: 'Müşteri listeden kaldırılır. Geçmiş işlemleri raporlarda kalır.';
}
