// The file-writing side of an export, as the worker runs it: the sheet comes
// in as its head and then its rows in chunks (each message short to make on
// the window's thread); progress reports and then the file's bytes, or a
// failure, go out.

import type { CellValue } from './columns';
import type { SheetData, SheetHead } from './sheet-data';
import { sheetBytes } from './workbook';

export type ExportRequest =
	{ kind: 'head'; head: SheetHead; total: number } | { kind: 'rows'; rows: CellValue[][] };

export type ExportReport =
	/** Rows put into the sheet so far; the file is packed once all are in. */
	| { kind: 'progress'; written: number; total: number }
	| { kind: 'done'; bytes: ArrayBuffer }
	| { kind: 'failed'; message: string };

/** Posts one report; the listed buffers move to the receiver instead of being copied. */
export type PostReport = (report: ExportReport, transfer: Transferable[]) => void;

/**
 * Takes the requests of one export in order and, once its last row is in,
 * writes the sheet, reporting as it goes. Never throws.
 */
export function exportReceiver(post: PostReport): (request: ExportRequest) => void {
	let head: SheetHead | null = null;
	let total = 0;
	let rows: CellValue[][] = [];
	const complete = () => {
		if (!head || rows.length < total) return;
		void runExportJob({ ...head, rows }, post);
		head = null;
	};
	return (request) => {
		if (request.kind === 'head') {
			({ head, total } = request);
			rows = [];
		} else {
			for (const row of request.rows) rows.push(row);
		}
		complete();
	};
}

/** Writes the sheet, reporting as it goes; never throws. */
export async function runExportJob(sheet: SheetData, post: PostReport): Promise<void> {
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
