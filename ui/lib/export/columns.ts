// What an export writes: one sheet, a bold frozen header, a column per field.

/** A cell: a number, a text, a day (a Date at midnight UTC) or nothing. */
export type CellValue = number | string | Date | null | undefined;

/** Spreadsheet number format codes. */
export const NUMBER_FORMATS = {
	kilograms: '#,##0.00',
	money: '#,##0.00 ₺',
	day: 'dd.mm.yyyy',
	yield: '0.00'
} as const;

export type NumberFormat = keyof typeof NUMBER_FORMATS;

export interface ExportColumn<T> {
	header: string;
	value: (record: T) => CellValue;
	format?: NumberFormat;
	/** In character units. */
	width?: number;
	/** Long text breaks into lines within the column instead of running past it. */
	wrap?: boolean;
}

export const DEFAULT_COLUMN_WIDTH = 14;

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * A calendar day (`YYYY-MM-DD`, or a timestamp whose first ten characters are
 * one) as a Date at midnight UTC, which spreadsheets show as that very day.
 * Nothing stays nothing; text that is no day is kept as text, not dropped.
 */
export function dayCell(value: string | null | undefined): Date | string | null {
	if (value === null || value === undefined || value === '') return null;
	const m = DAY.exec(value.slice(0, 10));
	if (!m) return value;
	const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
	const date = new Date(Date.UTC(y, mo - 1, d));
	date.setUTCFullYear(y);
	if (date.getUTCMonth() !== mo - 1 || date.getUTCDate() !== d) return value;
	return date;
}

/** True for a value that leaves its cell empty: nothing or the empty text (0 is written). */
export function isEmptyCell(value: CellValue): value is null | undefined | '' {
	return value === null || value === undefined || value === '';
}
