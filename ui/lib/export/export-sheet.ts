import { authState } from '$lib/auth/auth-state.svelte';
import type { ExportColumn } from './columns';
import { offerDownload } from './download';
import { exportJobs } from './jobs.svelte';
import { cellChunks, sheetHead, type Orientation } from './sheet-data';
import { XLSX_MIME, xlsxFileName } from './workbook';
import { writeInWorker, type WorkerRun } from './worker-run';

/** Rows per message to the worker: each takes a few milliseconds to make. */
export const ROWS_PER_MESSAGE = 500;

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
 * Writes the records as a one-sheet workbook of the active organization, in
 * a worker, and offers it as a download; the export is listed with its
 * progress meanwhile. Rejects when the workbook cannot be built, or with
 * ExportCancelled when the user cancels it; nothing is offered then.
 */
export async function exportSheet<T>(
	{ fileName, ...sheet }: SheetExport<T>,
	start?: WorkerRun['start']
): Promise<string> {
	const name = xlsxFileName(fileName);
	const { records, columns } = sheet;
	const source = {
		head: sheetHead({ ...sheet, organization: authState.organization?.name }),
		total: records.length,
		chunks: cellChunks(records, columns, ROWS_PER_MESSAGE)
	};
	const controller = new AbortController();
	const job = exportJobs.start(name, records.length, controller);
	try {
		const bytes = await writeInWorker(source, {
			onProgress: (written) => (job.written = written),
			signal: controller.signal,
			start
		});
		offerDownload(bytes, name, XLSX_MIME);
		return name;
	} finally {
		exportJobs.finish(job);
	}
}
