import { ledger } from '$lib/api';
import { NO_BUYER } from '$lib/components/journal/cells';
import { todayIso } from '$lib/format';
import { kindInfo, type JournalQuery, type LedgerEntry } from '$lib/ledger';
import { dayCell, type ExportColumn } from './columns';
import { exportSheet } from './export-sheet';

export const JOURNAL_EXPORT_PAGE_SIZE = 100;
/** At most 5,000 entries go into one file. */
export const JOURNAL_EXPORT_MAX_PAGES = 50;

export const JOURNAL_COLUMNS: readonly ExportColumn<LedgerEntry>[] = [
	{ header: 'Tarih', value: (e) => dayCell(e.entryDate), format: 'day', width: 12 },
	{ header: 'Müşteri', value: (e) => e.counterpartyName || NO_BUYER, width: 24 },
	{ header: 'İşlem', value: (e) => kindInfo(e.type)?.label ?? e.type, width: 16 },
	{ header: 'Fiş no', value: (e) => e.voucherNo, width: 10 },
	{ header: 'Kilo', value: (e) => e.grossWeightKg, format: 'kilograms', width: 14 },
	{ header: 'Randıman', value: (e) => e.yieldRate, format: 'yield', width: 10 },
	{ header: 'Esas kilo', value: (e) => e.payableWeightKg, format: 'kilograms', width: 14 },
	{ header: 'Fiyat (₺/kg)', value: (e) => e.unitPrice, format: 'money', width: 14 },
	{ header: 'Tutar (₺)', value: (e) => e.amount, format: 'money', width: 16 },
	{ header: 'Not', value: (e) => e.notes, width: 30, wrap: true }
];

export type JournalFilterQuery = Pick<JournalQuery, 'from' | 'to' | 'type' | 'counterpartyId'>;

/** Every entry the filters list, newest first, read 100 at a time up to 50 pages. */
export async function readJournalForExport(filters: JournalFilterQuery): Promise<LedgerEntry[]> {
	const entries: LedgerEntry[] = [];
	for (let page = 0; page < JOURNAL_EXPORT_MAX_PAGES; page++) {
		const result = await ledger.journal({ ...filters, page, size: JOURNAL_EXPORT_PAGE_SIZE });
		entries.push(...result.items);
		if (page + 1 >= result.totalPages) break;
	}
	return entries;
}

/** Reads the filtered journal and offers it as "islemler-{today}.xlsx"; rejects on any failure. */
export async function exportJournal(
	filters: JournalFilterQuery,
	today = todayIso()
): Promise<string> {
	return exportSheet({
		fileName: `islemler-${today}`,
		sheetName: 'İşlemler',
		records: await readJournalForExport(filters),
		columns: JOURNAL_COLUMNS,
		orientation: 'landscape'
	});
}
