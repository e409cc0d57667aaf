// The file-writing side of an export, as the worker runs it: a request in,
// progress reports and then the file's bytes (or a failure) out.

import type { SheetData } from './sheet-data';
import { sheetBytes } from './workbook';

export interface ExportRequest {
	sheet: SheetData;
}

export type ExportReport =
	/** Rows put into the sheet so far; the file is packed once all are in. */
	| { kind: 'progress'; written: number; total: number }
	| { kind: 'done'; bytes: ArrayBuffer }
	| { kind: 'failed'; message: string };

/** Posts one report; the listed buffers move to the receiver instead of being copied. */
export type PostReport = (report: ExportReport, transfer: Transferable[]) => void;

/** Writes the requested sheet, reporting as it goes; never throws. */
export async function runExportJob({ sheet }: ExportRequest, post: PostReport): Promise<void> {
	const total = sheet.rows.length;
	try {
		const bytes = await sheetBytes(sheet, (written) =>
			post({ kind: 'progress', written, total }, [])
		);
		post({ kind: 'done', bytes }, [bytes]);
	} catch (error) {
		post({ kind: 'failed', message: error instanceof Error ? error.message : String(error) }, []);
	}
}
