// The issue form's checks, its request body and its outcome texts.

import { ApiError, formFailure, type Invoice, type InvoiceBody } from '$lib/api';
import { formatMoney, type IsoDate } from '$lib/format';
import type { StatementLine } from '$lib/ledger';

export const ISSUE_TEXTS = {
	noNumber: 'Fatura numarasını yazın.',
	noRate: 'KDV oranını yazın.',
	noSale: 'Faturaya girecek en az bir satış seçin.'
} as const;

/** The fields the form marks. */
export type IssueField = 'invoiceNo' | 'vatRate';

export interface IssueValues {
	invoiceNo: string;
	invoiceDate: IsoDate;
	vatRate: number | null;
	notes: string;
}

export interface IssueProblems {
	fields: Partial<Record<IssueField, string>>;
	/** The one text of the error line; null when nothing failed. */
	message: string | null;
}

/**
 * All checks at once. The error line shows the missing-sale text when it
 * applies, else the first field's text (the number's before the rate's).
 */
export function checkIssue(values: IssueValues, saleCount: number): IssueProblems {
	const fields: IssueProblems['fields'] = {};
	if (values.invoiceNo.trim() === '') fields.invoiceNo = ISSUE_TEXTS.noNumber;
	if (values.vatRate === null) fields.vatRate = ISSUE_TEXTS.noRate;
	const message =
		saleCount === 0 ? ISSUE_TEXTS.noSale : (fields.invoiceNo ?? fields.vatRate ?? null);
	return { fields, message };
}

/** The request for the sales given, in their order. Only for values that passed `checkIssue`. */
export function issueBody(
	buyerId: string,
	values: IssueValues,
	sales: readonly StatementLine[]
): InvoiceBody {
	const notes = values.notes.trim();
	return {
		buyerId,
		invoiceNo: values.invoiceNo.trim(),
		invoiceDate: values.invoiceDate,
		saleIds: sales.map((sale) => sale.id),
		vatRate: values.vatRate ?? 0,
		notes: notes === '' ? null : notes
	};
}

/** A refused issue: the API error's text, and marks on the fields this form has. */
export function issueFailure(failure: unknown): IssueProblems {
	const { fields, message } = formFailure(failure);
	const marks: IssueProblems['fields'] = {};
	if (failure instanceof ApiError) {
		for (const field of ['invoiceNo', 'vatRate'] as const) {
			if (Object.hasOwn(fields, field)) marks[field] = fields[field];
		}
	}
	return { fields: marks, message };
}

export function issuedText(invoice: Pick<Invoice, 'invoiceNo' | 'totalAmount'>): string {
	return `${invoice.invoiceNo} numaralı fatura kesildi: ${formatMoney(invoice.totalAmount)}.`;
}
