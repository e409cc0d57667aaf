import { authState } from '$lib/auth/auth-state.svelte';
import type { ExportColumn } from './columns';
import { offerDownload } from './download';
import { workbookBytes, XLSX_MIME, xlsxFileName, type Orientation } from './workbook';

export interface SheetExport<T> {
	/** ".xlsx" is appended when missing. */
	fileName: string;
	/** Made acceptable to spreadsheet programs (forbidden characters, 31 characters). */
	sheetName: string;
	records: readonly T[];
	columns: readonly ExportColumn<T>[];
	/** Of the printed pages; portrait when none. */
	orientation?: Orientation;
}

/**
 * Writes the records as a one-sheet workbook of the active organization and
 * offers it as a download. Rejects when the workbook cannot be built;
 * nothing is offered then.
 */
export async function exportSheet<T>({ fileName, ...sheet }: SheetExport<T>): Promise<string> {
	const bytes = await workbookBytes({ ...sheet, organization: authState.organization?.name });
	const name = xlsxFileName(fileName);
	offerDownload(bytes, name, XLSX_MIME);
	return name;
}
