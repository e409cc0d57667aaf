// The papers printed from the ledger: a customer's statement and an entry's receipt.
export { default as StatementPrint } from './statement-print.svelte';
export { printStatement, type StatementPrintRequest } from './print-statement';
export { default as ReceiptPrint } from './receipt-print.svelte';
export { printReceipt } from './print-receipt';
export {
	RECEIPT_PAPERS,
	chooseReceiptPaper,
	hasReceipt,
	receiptPaper,
	type ReceiptPaper
} from './receipt';
export { default as ReceiptMenuItem } from './receipt-menu-item.svelte';
export { default as ReceiptPaperMenu } from './receipt-paper-menu.svelte';
