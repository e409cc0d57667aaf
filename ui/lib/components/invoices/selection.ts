// Which of a buyer's sales go on the next invoice. The panel keeps only the
// sales the user left out, so every other one, including sales that arrive
// after a reload, is on the invoice.

import type { StatementLine } from '$lib/ledger';

/** The buyer's sales that are on no invoice yet, in the statement's order. */
export function uninvoicedSales(lines: readonly StatementLine[]): StatementLine[] {
	return lines.filter((line) => line.type === 'sale' && !line.invoiceId);
}

/** The sales not left out, in the order given. */
export function includedSales(
	sales: readonly StatementLine[],
	excluded: ReadonlySet<string>
): StatementLine[] {
	return sales.filter((sale) => !excluded.has(sale.id));
}

/** The "select all" box: ticked when all are in, half-ticked when some are. */
export function selectAllState(
	included: number,
	all: number
): {
	checked: boolean;
	indeterminate: boolean;
} {
	return {
		checked: all > 0 && included === all,
		indeterminate: included > 0 && included < all
	};
}

/** "{included} / {all} seçili", or nothing when there is no sale to choose. */
export function selectionText(included: number, all: number): string {
	return all === 0 ? '' : `${included} / ${all} seçili`;
}
