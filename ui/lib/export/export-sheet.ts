import type { ExportColumn } from './columns';
import { offerDownload } from './download';
import { workbookBytes, XLSX_MIME, xlsxFileName } from './workbook';

export interface SheetExport<T> {
	/** ".xlsx" is appended when missing. */
	fileName: string;
	/** Cut to 31 characters. */
	sheetName: string;
	records: readonly T[];
	columns: readonly ExportColumn<T>[];
}

/**
 * Writes the records as a one-sheet workbook and offers it as a download.
 * Rejects when the workbook cannot be built; nothing is offered then.
 */
export async function exportSheet<T>({ fileName, ...sheet }: SheetExport<T>): Promise<string> {
	const bytes = await workbookBytes(sheet);
	const name = xlsxFileName(fileName);
	offerDownload(bytes, name, XLSX_MIME);
	return name;
}
