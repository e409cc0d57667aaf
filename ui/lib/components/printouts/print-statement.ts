// Printing a customer's statement for the period shown, on A4.
import type { ComponentProps } from 'svelte';
import { todayIso } from '$lib/format';
import { printDocument } from '$lib/print';
import StatementPrint from './statement-print.svelte';
import { statementTitle } from './statement-print';

export type StatementPrintRequest = Omit<ComponentProps<typeof StatementPrint>, 'printedAt'>;

export async function printStatement(
	request: StatementPrintRequest,
	now: Date = new Date()
): Promise<void> {
	await printDocument(
		StatementPrint,
		{ ...request, printedAt: now.toISOString() },
		statementTitle(request.customer.displayName, todayIso(now))
	);
}
