// An auto-filter on the header row over every row under it. Spreadsheet
// files also name its range as the sheet's hidden "_xlnm._FilterDatabase";
// LibreOffice shows the filter buttons only with that name, which the writer
// leaves out.

import type { Workbook, Worksheet } from 'exceljs';
import { escapeXml, rewritePart } from './written-parts';

export const FILTER_RANGE_NAME = '_xlnm._FilterDatabase';

/** Filters `rows` rows (the header included) of the sheet's first `columns` columns. */
export function addAutoFilter(
	workbook: Workbook,
	sheet: Worksheet,
	rows: number,
	columns: number
): void {
	sheet.autoFilter = { from: { row: 1, column: 1 }, to: { row: rows, column: columns } };
	const quoted = `'${sheet.name.replaceAll("'", "''")}'`;
	const range = `${quoted}!$A$1:$${sheet.getColumn(columns).letter}$${rows}`;
	const sheetIndex = workbook.worksheets.indexOf(sheet);
	rewritePart(workbook, 'addWorkbook', (xml) => withFilterRange(xml, sheetIndex, range));
}

/** workbook.xml with the hidden filter range of sheet `sheetIndex` among its defined names. */
export function withFilterRange(xml: string, sheetIndex: number, range: string): string {
	const name =
		`<definedName name="${FILTER_RANGE_NAME}" localSheetId="${sheetIndex}" hidden="1">` +
		`${escapeXml(range)}</definedName>`;
	if (xml.includes('<definedNames>')) return xml.replace('<definedNames>', `<definedNames>${name}`);
	return xml.replace('<calcPr', `<definedNames>${name}</definedNames><calcPr`);
}
