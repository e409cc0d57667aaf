// Spreadsheet exports: one routine, a column table per screen.
export {
	NUMBER_FORMATS,
	DEFAULT_COLUMN_WIDTH,
	dayCell,
	type CellValue,
	type ExportColumn,
	type NumberFormat
} from './columns';
export { slugify } from './slug';
export { exportSheet, type SheetExport } from './export-sheet';
export { EXPORT_FAILED_MESSAGE, exportFailureMessage, reportExportFailure } from './failure';
export { offerDownload, watchDownloads } from './download';
export { ExportCancelled } from './worker-run';
export { exportJournal, JOURNAL_COLUMNS, type JournalFilterQuery } from './journal-export';
export {
	statementColumns,
	statementFileName,
	statementSheet,
	STATEMENT_SHEET
} from './statement-export';
export {
	balanceColumns,
	balanceExportLines,
	balancesFileName,
	balancesSheetName,
	type BalanceExportLine
} from './balances-export';
