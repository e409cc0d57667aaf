// Builds the one-sheet workbook of an export. The writer library is loaded
// only when an export runs, so it never weighs on start-up.

import type { Workbook } from 'exceljs';
import { DEFAULT_COLUMN_WIDTH, isEmptyCell, NUMBER_FORMATS, type ExportColumn } from './columns';

export const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
/** Spreadsheet programs refuse longer sheet names. */
export const SHEET_NAME_LIMIT = 31;

type ExcelModule = typeof import('exceljs');

async function loadWriter(): Promise<ExcelModule> {
	// The browser build resolves to the library's prebuilt bundle, a CommonJS
	// module whose namespace sits under `default`.
	const module = (await import('exceljs')) as ExcelModule & { default?: ExcelModule };
	return module.default ?? module;
}

/** The file name with ".xlsx" appended unless it already ends with it. */
export function xlsxFileName(name: string): string {
	return name.toLowerCase().endsWith('.xlsx') ? name : `${name}.xlsx`;
}

export function sheetTitle(name: string): string {
	return Array.from(name).slice(0, SHEET_NAME_LIMIT).join('');
}

export interface SheetSpec<T> {
	sheetName: string;
	records: readonly T[];
	columns: readonly ExportColumn<T>[];
}

export async function buildWorkbook<T>({
	sheetName,
	records,
	columns
}: SheetSpec<T>): Promise<Workbook> {
	const { Workbook } = await loadWriter();
	const workbook = new Workbook();
	const sheet = workbook.addWorksheet(sheetTitle(sheetName), {
		views: [{ state: 'frozen', xSplit: 0, ySplit: 1 }]
	});
	sheet.columns = columns.map((c) => ({ width: c.width ?? DEFAULT_COLUMN_WIDTH }));

	const header = sheet.getRow(1);
	columns.forEach((c, i) => {
		const cell = header.getCell(i + 1);
		cell.value = c.header;
		cell.font = { bold: true };
	});

	records.forEach((record, r) => {
		const row = sheet.getRow(r + 2);
		columns.forEach((c, i) => {
			const value = c.value(record);
			if (isEmptyCell(value)) return;
			const cell = row.getCell(i + 1);
			cell.value = value;
			if (c.format) cell.numFmt = NUMBER_FORMATS[c.format];
		});
	});
	return workbook;
}

/** The workbook's file bytes. */
export async function workbookBytes<T>(spec: SheetSpec<T>): Promise<ArrayBuffer> {
	const workbook = await buildWorkbook(spec);
	const buffer: unknown = await workbook.xlsx.writeBuffer();
	if (buffer instanceof ArrayBuffer) return buffer;
	// A Buffer may be a view into a larger shared pool: copy out just its bytes.
	const bytes = buffer as Uint8Array;
	return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}
