// A sheet to export as plain data: the cells already worked out from the
// records, so that it can cross to the worker that writes the file (the
// columns' value functions cannot).

import type { CellValue, ExportColumn, NumberFormat } from './columns';

export type Orientation = 'portrait' | 'landscape';

/** A column without its value function. */
export interface SheetColumn {
	header: string;
	format?: NumberFormat;
	width?: number;
	wrap?: boolean;
}

export interface SheetData {
	sheetName: string;
	columns: SheetColumn[];
	/** One array of cells per record, a cell per column. */
	rows: CellValue[][];
	orientation: Orientation;
	/** Named in the file's properties; none leaves that empty. */
	organization: string | null;
}

export interface SheetSpec<T> {
	sheetName: string;
	records: readonly T[];
	columns: readonly ExportColumn<T>[];
	/** Portrait when none. */
	orientation?: Orientation;
	organization?: string | null;
}

/** The records' cells, in order. */
export function sheetData<T>({
	sheetName,
	records,
	columns,
	orientation = 'portrait',
	organization = null
}: SheetSpec<T>): SheetData {
	return {
		sheetName,
		columns: columns.map(({ header, format, width, wrap }) => ({ header, format, width, wrap })),
		rows: records.map((record) => columns.map((c) => c.value(record))),
		orientation,
		organization
	};
}
