export { default as InvoicePanel } from './invoice-panel.svelte';
export { default as InvoiceRow } from './invoice-row.svelte';
export {
	INVOICE_PAGE_SIZE,
	BUYER_INVOICES_SIZE,
	buyerPath,
	invoiceCountText,
	invoiceSums
} from './invoice-list';
export { invoicePreview, type InvoicePreview } from './preview';
export { uninvoicedSales, includedSales, selectAllState, selectionText } from './selection';
export {
	ISSUE_TEXTS,
	checkIssue,
	issueBody,
	issueFailure,
	issuedText,
	type IssueField,
	type IssueValues,
	type IssueProblems
} from './issue';
