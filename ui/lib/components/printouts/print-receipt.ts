// Printing an entry's receipt on this machine's receipt paper.
import { counterparties, ledger, type Product } from '$lib/api';
import { formatDateParts } from '$lib/format';
import { printDocument, printedOrganization } from '$lib/print';
import ReceiptPrint from './receipt-print.svelte';
import {
	receiptLines,
	receiptNumber,
	receiptPaper,
	receiptStamp,
	receiptTitle,
	standingLines
} from './receipt';

/**
 * Reads the entry as saved and the customer's statement up to its day (for
 * the custody and balance right after it), then prints the slip. Rejects with
 * the client's error when a read fails.
 */
export async function printReceipt(
	entryId: string,
	products: readonly Product[],
	now: Date = new Date()
): Promise<void> {
	const entry = await ledger.get(entryId);
	let standing = null;
	if (entry.counterpartyId) {
		const lines = await counterparties.statement(entry.counterpartyId, { to: entry.entryDate });
		const line = lines.find((l) => l.id === entry.id);
		if (line)
			standing = standingLines({
				custodyKg: line.runningDepositKg ?? null,
				balance: line.runningBalance
			});
	}
	const product = products.find((p) => p.id === entry.productId) ?? null;
	const createdAt = (entry as { createdAt?: string | null }).createdAt;
	const number = receiptNumber(entry);
	const title = receiptTitle(entry.type);
	const paper = receiptPaper();
	await printDocument(
		ReceiptPrint,
		{
			paper,
			organization: printedOrganization(),
			title,
			number,
			stamp: receiptStamp(entry.entryDate, formatDateParts(createdAt ?? now).time),
			customer: entry.counterpartyName ?? null,
			lines: receiptLines(entry, product),
			standing
		},
		`${title} ${number}`,
		paper
	);
}
