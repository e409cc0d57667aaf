import { describe, expect, it } from 'vitest';
import type { Product } from '$lib/api';
import type { StatementLine } from '$lib/ledger';
import { statementColumns, statementFileName, statementSheet } from './statement-export';

const FINDIK: Product = { id: 'p1', name: 'Fındık', version: 1, baseYieldRate: 50 };
const values = <T>(columns: { value: (r: T) => unknown }[], record: T) =>
	columns.map((c) => {
		const v = c.value(record);
		return v instanceof Date ? v.toISOString().slice(0, 10) : v;
	});

describe('statement export', () => {
	it('names the file after the customer', () => {
		expect(statementFileName('Yeşil Çiftlik Gıda', '2026-12-15')).toBe(
			'yesil-ciftlik-gida-hesap-ekstresi-2026-12-15'
		);
	});

	it.each([
		[
			{
				id: 'l1',
				type: 'sale',
				entryDate: '2026-12-02',
				productId: 'p1',
				grossWeightKg: 100,
				runningBalance: -4000
			},
			[
				'2026-12-02',
				'Fındık satıldı',
				'Fındık',
				undefined,
				100,
				undefined,
				undefined,
				undefined,
				undefined,
				undefined,
				undefined,
				-4000,
				undefined
			]
		],
		[
			{
				id: 'i1',
				type: 'invoice',
				entryDate: '2026-12-03',
				productId: null,
				unitPrice: 1,
				amount: 40,
				voucherNo: 'FT-1',
				runningBalance: -4040
			},
			[
				'2026-12-03',
				'Fatura KDV',
				null,
				'FT-1',
				undefined,
				undefined,
				undefined,
				undefined,
				1,
				40,
				undefined,
				-4040,
				undefined
			]
		],
		[
			{
				id: 'l2',
				type: 'deposit',
				entryDate: '2026-12-04',
				productId: 'gone',
				yieldRate: 0,
				yieldAdjustmentKg: -2,
				runningDepositKg: 98,
				runningBalance: 0
			},
			[
				'2026-12-04',
				'Fındık geldi',
				'Ürün',
				undefined,
				undefined,
				0,
				-2,
				undefined,
				undefined,
				undefined,
				98,
				0,
				undefined
			]
		]
	] as [StatementLine, unknown[]][])('line %# has its cells', (line, cells) => {
		expect(values(statementColumns([FINDIK]), line)).toEqual(cells);
	});
});

describe('statement sheet', () => {
	it('is the statement, oldest first, printed landscape with wrapped notes', () => {
		const lines = [
			{ id: 'l1', type: 'deposit', entryDate: '2026-12-01' },
			{ id: 'l2', type: 'payout', entryDate: '2026-12-02' }
		] as StatementLine[];
		const sheet = statementSheet('Yeşil Çiftlik Gıda', lines, [FINDIK], '2026-12-15');
		expect(sheet).toMatchObject({
			fileName: 'yesil-ciftlik-gida-hesap-ekstresi-2026-12-15',
			sheetName: 'Hesap ekstresi',
			records: lines,
			orientation: 'landscape'
		});
		expect(sheet.columns.map((c) => c.header)).toEqual(
			statementColumns([FINDIK]).map((c) => c.header)
		);
		expect(sheet.columns.at(-1)).toMatchObject({ header: 'Not', wrap: true });
	});
});
