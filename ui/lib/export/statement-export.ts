import type { Product } from '$lib/api';
import { kindInfo, type StatementLine } from '$lib/ledger';
import { dayCell, type ExportColumn } from './columns';
import type { SheetExport } from './export-sheet';
import { slugify } from './slug';

/** "{customer slug}-hesap-ekstresi-{today}". */
export function statementFileName(displayName: string, today: string): string {
	return `${slugify(displayName)}-hesap-ekstresi-${today}`;
}

export const STATEMENT_SHEET = 'Hesap ekstresi';

/** The statement's columns; product names come from the organization's products. */
export function statementColumns(products: readonly Product[]): ExportColumn<StatementLine>[] {
	const productName = (id: string | null | undefined) =>
		id ? (products.find((p) => p.id === id)?.name ?? 'Ürün') : null;
	return [
		{ header: 'Tarih', value: (l) => dayCell(l.entryDate), format: 'day', width: 12 },
		{ header: 'İşlem', value: (l) => kindInfo(l.type)?.label ?? l.type, width: 16 },
		{ header: 'Ürün', value: (l) => productName(l.productId), width: 12 },
		{ header: 'Fiş no', value: (l) => l.voucherNo, width: 10 },
		{ header: 'Kilo', value: (l) => l.grossWeightKg, format: 'kilograms', width: 14 },
		{ header: 'Randıman', value: (l) => l.yieldRate, format: 'yield', width: 10 },
		{
			header: 'Randıman farkı (kg)',
			value: (l) => l.yieldAdjustmentKg,
			format: 'kilograms',
			width: 18
		},
		{ header: 'Esas kilo', value: (l) => l.payableWeightKg, format: 'kilograms', width: 14 },
		// An invoice line carries its VAT rate here.
		{ header: 'Fiyat (₺/kg)', value: (l) => l.unitPrice, format: 'money', width: 14 },
		{ header: 'Tutar (₺)', value: (l) => l.amount, format: 'money', width: 16 },
		{ header: 'Emanet (kg)', value: (l) => l.runningDepositKg, format: 'kilograms', width: 14 },
		{
			header: 'Bakiye (₺, + borcumuz / − alacağımız)',
			value: (l) => l.runningBalance,
			format: 'money',
			width: 30
		},
		{ header: 'Not', value: (l) => l.notes, width: 30, wrap: true }
	];
}

/** A customer's statement lines, oldest first, as the sheet to export: landscape, it is wide. */
export function statementSheet(
	displayName: string,
	lines: readonly StatementLine[],
	products: readonly Product[],
	today: string
): SheetExport<StatementLine> {
	return {
		fileName: statementFileName(displayName, today),
		sheetName: STATEMENT_SHEET,
		records: lines,
		columns: statementColumns(products),
		orientation: 'landscape'
	};
}
