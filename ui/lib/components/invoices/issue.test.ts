import { describe, expect, it } from 'vitest';
import { ApiError } from '$lib/api';
import type { StatementLine } from '$lib/ledger';
import { checkIssue, issueBody, issuedText, issueFailure, ISSUE_TEXTS } from './issue';

const values = (over: Partial<Parameters<typeof checkIssue>[0]> = {}) => ({
	invoiceNo: 'A-1',
	invoiceDate: '2026-12-16',
	vatRate: 1 as number | null,
	notes: '',
	...over
});

describe('issue checks', () => {
	it.each([
		['all given', values(), 2, {}, null],
		[
			'blank number',
			values({ invoiceNo: '  ' }),
			2,
			{ invoiceNo: ISSUE_TEXTS.noNumber },
			ISSUE_TEXTS.noNumber
		],
		[
			'empty rate',
			values({ vatRate: null }),
			2,
			{ vatRate: ISSUE_TEXTS.noRate },
			ISSUE_TEXTS.noRate
		],
		[
			'number before rate',
			values({ invoiceNo: '', vatRate: null }),
			2,
			{ invoiceNo: ISSUE_TEXTS.noNumber, vatRate: ISSUE_TEXTS.noRate },
			'Fatura numarasını yazın.'
		],
		['no sale', values(), 0, {}, 'Faturaya girecek en az bir satış seçin.'],
		[
			'no sale wins the line, fields still marked',
			values({ invoiceNo: '', vatRate: null }),
			0,
			{ invoiceNo: ISSUE_TEXTS.noNumber, vatRate: ISSUE_TEXTS.noRate },
			'Faturaya girecek en az bir satış seçin.'
		],
		// A rate of 0 is a rate.
		['zero rate', values({ vatRate: 0 }), 1, {}, null]
	])('%s', (_, input, count, fields, message) => {
		expect(checkIssue(input, count)).toEqual({ fields, message });
	});

	it('builds the body from trimmed texts and the sales in their order', () => {
		const sales = [{ id: 's2' }, { id: 's1' }] as StatementLine[];
		expect(issueBody('b1', values({ invoiceNo: ' A-7 ', notes: '  ' }), sales)).toEqual({
			buyerId: 'b1',
			invoiceNo: 'A-7',
			invoiceDate: '2026-12-16',
			saleIds: ['s2', 's1'],
			vatRate: 1,
			notes: null
		});
		expect(issueBody('b1', values({ notes: ' Ekim teslimi ' }), sales).notes).toBe('Ekim teslimi');
	});

	it('marks only the fields the form has', () => {
		const taken = new ApiError({
			status: 409,
			key: 'INVOICE_NO_TAKEN',
			message: 'Bu fatura numarası zaten kullanılmış.',
			details: [
				{ field: 'invoiceNo', message: 'The invoice number is taken' },
				{ field: 'saleIds', message: 'must not be empty' }
			]
		});
		expect(issueFailure(taken)).toEqual({
			fields: { invoiceNo: 'Bu fatura numarası zaten kullanılmış.' },
			message: 'Bu fatura numarası zaten kullanılmış.'
		});
		expect(issueFailure(new TypeError('boom'))).toEqual({
			fields: {},
			message: 'Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'
		});
	});

	it.each([
		[1250, 'A-1 numaralı fatura kesildi: 1.250 ₺.'],
		[1250.5, 'A-1 numaralı fatura kesildi: 1.250,50 ₺.']
	])('success text for %s', (totalAmount, text) => {
		expect(issuedText({ invoiceNo: 'A-1', totalAmount })).toBe(text);
	});
});
