// Builds the one-sheet workbook of an export, set up to print on A4. The
// writer library is loaded only when an export runs, so it never weighs on
// start-up.

import type { Alignment, PageSetup, PaperSize, Style, Workbook } from 'exceljs';
import { addAutoFilter } from './auto-filter';
import { DEFAULT_COLUMN_WIDTH, isEmptyCell, NUMBER_FORMATS } from './columns';
import { setDocumentProperties } from './document-properties';
import { wrappedRowHeight } from './row-height';
import { sheetData, type Orientation, type SheetData, type SheetSpec } from './sheet-data';
import { sheetTitle } from './sheet-name';

export const XLSX_MIME = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

/**
 * The workbook's default font. The header row is this font in bold: a font
 * with only "bold" in it has no name, and LibreOffice then shows a serif one.
 * Family 2 (sans serif) guides programs that lack Calibri to a like font.
 */
export const SHEET_FONT = { name: 'Calibri', family: 2, size: 11 } as const;

export type { Orientation };

const A4 = 9 as PaperSize;

/**
 * A4, every column on the page (as many pages down as needed), the header
 * row on every page.
 */
export function printSetup(orientation: Orientation): Partial<PageSetup> {
	return {
		paperSize: A4,
		orientation,
		fitToPage: true,
		fitToWidth: 1,
		fitToHeight: 0,
		printTitlesRow: '1:1'
	};
}

/** The sheet's name at the left of each page's foot, "Sayfa {page} / {pages}" at the right. */
export const PAGE_FOOTER = '&L&A&RSayfa &P / &N';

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

/** Told the number of rows written so far, now and then while rows are written. */
export type RowProgress = (written: number) => void;

/** How many rows go by between two progress reports. */
export const PROGRESS_EVERY = 250;

export async function buildWorkbook(
	{ sheetName, columns, rows, orientation, organization }: SheetData,
	onProgress: RowProgress = () => {}
): Promise<Workbook> {
	const { Workbook } = await loadWriter();
	const workbook = new Workbook();
	setDocumentProperties(workbook, organization);
	const sheet = workbook.addWorksheet(sheetTitle(sheetName), {
		views: [{ state: 'frozen', xSplit: 0, ySplit: 1 }],
		pageSetup: printSetup(orientation),
		headerFooter: { oddFooter: PAGE_FOOTER }
	});
	const widths = columns.map((c) => c.width ?? DEFAULT_COLUMN_WIDTH);
	// Top-aligned, so that a row made taller by a wrapped note reads along its first line.
	const alignments = columns.map((c): Partial<Alignment> => ({
		vertical: 'top',
		...(c.wrap ? { wrapText: true } : {})
	}));
	sheet.columns = columns.map((c, i) => ({
		width: widths[i],
		style: { alignment: alignments[i] }
	}));
	// One style object per column for its cells: the writer keys its style
	// table by the object, and a copy per cell costs time and memory on long sheets.
	const styles = columns.map((c, i): Partial<Style> => ({
		alignment: alignments[i],
		...(c.format ? { numFmt: NUMBER_FORMATS[c.format] } : {})
	}));

	// A header longer than its column wraps rather than run into the next one;
	// short ones sit at the bottom, next to the rows.
	const header = sheet.getRow(1);
	columns.forEach((c, i) => {
		const cell = header.getCell(i + 1);
		cell.value = c.header;
		cell.font = { ...SHEET_FONT, bold: true };
		cell.alignment = { vertical: 'bottom', wrapText: true };
	});
	const headerHeight = wrappedRowHeight(
		columns.map((c, i) => ({ text: c.header, width: widths[i] }))
	);
	if (headerHeight !== null) header.height = headerHeight;

	rows.forEach((cells, r) => {
		const row = sheet.getRow(r + 2);
		const wrapped: { text: string; width: number }[] = [];
		cells.forEach((value, i) => {
			if (isEmptyCell(value)) return;
			const cell = row.getCell(i + 1);
			cell.value = value;
			cell.style = styles[i];
			if (columns[i].wrap) wrapped.push({ text: String(value), width: widths[i] });
		});
		const height = wrappedRowHeight(wrapped);
		if (height !== null) row.height = height;
		if ((r + 1) % PROGRESS_EVERY === 0 && r + 1 < rows.length) onProgress(r + 1);
	});
	onProgress(rows.length);

	addAutoFilter(workbook, sheet, rows.length + 1, columns.length);
	return workbook;
}

/** The workbook's file bytes. */
export async function sheetBytes(data: SheetData, onProgress?: RowProgress): Promise<ArrayBuffer> {
	const workbook = await buildWorkbook(data, onProgress);
	const buffer: unknown = await workbook.xlsx.writeBuffer();
	if (buffer instanceof ArrayBuffer) return buffer;
	// A Buffer may be a view into a larger shared pool: copy out just its bytes.
	const bytes = buffer as Uint8Array;
	return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer;
}

/** The file bytes of the records as a sheet. */
export function workbookBytes<T>(spec: SheetSpec<T>): Promise<ArrayBuffer> {
	return sheetBytes(sheetData(spec));
}
