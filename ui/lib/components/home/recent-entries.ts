// The home page's latest entries: what each row shows and where it leads.

import { formatDate, formatKg, formatMoney } from '$lib/format';
import type { LedgerEntry } from '$lib/ledger';

/** How many entries the home page lists. */
export const RECENT_SIZE = 8;

export const NO_BUYER = 'Alıcısız satış';
export const NO_ENTRIES =
	'Henüz işlem yok. Yukarıdaki butonlarla ya da müşteri sayfasındaki giriş satırıyla başlayın.';

export interface RecentRow {
	date: string;
	/** The customer's name; null for an entry without one. */
	name: string | null;
	/** A deposit's payable weight, any other kind's amount. */
	figure: string;
	href: string;
}

export function recentRow(entry: LedgerEntry): RecentRow {
	const customer = entry.counterpartyId || null;
	return {
		date: formatDate(entry.entryDate),
		name: customer ? (entry.counterpartyName ?? '—') : null,
		figure: entry.type === 'deposit' ? formatKg(entry.payableWeightKg) : formatMoney(entry.amount),
		// Only a sale can lack a customer; the journal's sales are where it lives.
		href: customer ? `/customers/${customer}` : '/transactions?type=sale'
	};
}
