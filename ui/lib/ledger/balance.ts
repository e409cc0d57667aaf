import { formatMoney, MISSING } from '$lib/format';

/** Direction of a customer's money balance, seen from the organization. */
export type BalanceState = 'payable' | 'receivable' | 'settled';

export const BALANCE_TEXTS: Readonly<Record<BalanceState, { short: string; long: string }>> = {
	payable: { short: 'Borcumuz', long: 'Müşteriye borcumuz var' },
	receivable: { short: 'Alacağımız', long: 'Müşterinin bize borcu var' },
	settled: { short: 'Hesap kapalı', long: 'Borç alacak yok' }
};

/** > 0 we owe the customer, < 0 the customer owes us, 0 or missing settled. */
export function balanceState(balance: number | null | undefined): BalanceState {
	if (balance === null || balance === undefined || Number.isNaN(balance) || balance === 0) {
		return 'settled';
	}
	return balance > 0 ? 'payable' : 'receivable';
}

export interface BalanceDisplay {
	state: BalanceState;
	short: string;
	long: string;
	/**
	 * The absolute balance as money, or null when settled. The direction is
	 * carried by the state's text; a balance is never shown with a minus.
	 */
	amount: string | null;
}

/** What a balance badge shows: the compact form writes `short` then `amount` when there is one; the full form puts `amount ?? "—"` under `short`. */
export function balanceDisplay(balance: number | null | undefined): BalanceDisplay {
	const state = balanceState(balance);
	const amount = state === 'settled' ? null : formatMoney(Math.abs(balance as number));
	return { state, ...BALANCE_TEXTS[state], amount };
}

/** Second line of the full badge. */
export function balanceAmountOrMissing(balance: number | null | undefined): string {
	return balanceDisplay(balance).amount ?? MISSING;
}
