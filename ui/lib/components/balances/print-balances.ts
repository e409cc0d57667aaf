// Printing the balance lists: the views chosen in the menu, on A4.
import { todayIso } from '$lib/format';
import { printDocument } from '$lib/print';
import type { BalanceView } from './balance-views';
import BalancesPrint from './balances-print.svelte';
import { printTitle } from './print-layout';

export interface PrintRequest {
	views: readonly BalanceView[];
	organization: { name: string; imageUrl: string | null };
	asOf: string;
}

export type PrintChoice = 'money' | 'hazelnut' | 'both';

/** The views a choice prints, money first; a nut view that does not exist is skipped. */
export function printedViews(
	choice: PrintChoice,
	money: BalanceView,
	nuts: BalanceView | null
): BalanceView[] {
	const views = choice === 'hazelnut' ? [nuts] : choice === 'money' ? [money] : [money, nuts];
	return views.filter((v): v is BalanceView => v !== null);
}

/**
 * Prints the views (nothing when there are none), under the title
 * "Borç-Alacak {today}".
 */
export async function printBalances(request: PrintRequest, now: Date = new Date()): Promise<void> {
	if (request.views.length === 0) return;
	await printDocument(
		BalancesPrint,
		{ views: request.views, organization: request.organization, asOf: request.asOf },
		printTitle(todayIso(now))
	);
}
