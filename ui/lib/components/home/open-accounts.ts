// The home page's "Borç / Alacak" card: the largest open accounts on each side.

import type { BalanceSheet } from '$lib/api';
import type { RankedItem } from '$lib/components/analytics';

/** Lines shown per side. */
export const OPEN_ACCOUNT_LINES = 4;

export interface OpenAccountBlock {
	title: string;
	total: number;
	lines: RankedItem[];
}

export function openAccountBlocks(sheet: BalanceSheet): OpenAccountBlock[] {
	const { money } = sheet;
	const block = (title: string, lines: BalanceSheet['money']['receivable'], total: number) => ({
		title,
		total: total ?? 0,
		lines: (lines ?? [])
			.slice(0, OPEN_ACCOUNT_LINES)
			.map((l) => ({ counterpartyId: l.counterpartyId, name: l.name, value: l.amount }))
	});
	return [
		block('Alacaklarımız', money.receivable, money.totalReceivable),
		block('Borçlarımız', money.payable, money.totalPayable)
	];
}
