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

/** Everything of the sheet but its rows. */
export type SheetHead = Omit<SheetData, 'rows'>;

export function sheetHead<T>({
	sheetName,
	columns,
	orientation = 'portrait',
	organization = null
}: Omit<SheetSpec<T>, 'records'>): SheetHead {
	return {
		sheetName,
		columns: columns.map(({ header, format, width, wrap }) => ({ header, format, width, wrap })),
		orientation,
		organization
	};
}

/** The records' cells, `size` records at a time, in order. */
export function* cellChunks<T>(
	records: readonly T[],
	columns: readonly ExportColumn<T>[],
	size: number
): Generator<CellValue[][]> {
	for (let start = 0; start < records.length; start += size) {
		yield records.slice(start, start + size).map((record) => columns.map((c) => c.value(record)));
	}
}

/** The whole sheet at once. */
export function sheetData<T>(spec: SheetSpec<T>): SheetData {
	return {
		...sheetHead(spec),
		rows: [...cellChunks(spec.records, spec.columns, Math.max(1, spec.records.length))].flat()
	};
}
