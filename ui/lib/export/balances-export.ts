import type { BalanceSheetLine } from '$lib/api';
import type { ExportColumn } from './columns';
import { slugify } from './slug';

/** A balance-sheet line under the title of its side. */
export interface BalanceExportLine extends BalanceSheetLine {
	side: string;
}

/** The money view is "para"; a nut view is named after its product. */
export function balancesFileName(productName: string | null, today: string): string {
	return `borc-alacak-${productName === null ? 'para' : slugify(productName)}-${today}`;
}

export function balancesSheetName(productName: string | null): string {
	return productName ?? 'Para';
}

/** Receivable lines first, then payable ones, each tagged with its side's title. */
export function balanceExportLines(
	receivable: readonly BalanceSheetLine[],
	receivableTitle: string,
	payable: readonly BalanceSheetLine[],
	payableTitle: string
): BalanceExportLine[] {
	return [
		...receivable.map((l) => ({ ...l, side: receivableTitle })),
		...payable.map((l) => ({ ...l, side: payableTitle }))
	];
}

export function balanceColumns(view: 'money' | 'nut'): ExportColumn<BalanceExportLine>[] {
	return [
		{ header: 'Taraf', value: (l) => l.side, width: 22 },
		{ header: 'Müşteri / Firma', value: (l) => l.name, width: 32 },
		{ header: 'Tür', value: (l) => (l.kind === 'company' ? 'Firma' : 'Kişi'), width: 8 },
		{
			header: view === 'money' ? 'Tutar (₺)' : 'Tutar (kg)',
			value: (l) => l.amount,
			format: view === 'money' ? 'money' : 'kilograms',
			width: 18
		}
	];
}
