// Cutting a printout's rows into pages of fixed-height parts.

export interface PageRoom {
	/** Room for rows on the first page (after its own head), in mm. */
	firstMm: number;
	/** Room for rows on every later page, in mm. */
	nextMm: number;
	/** What the last page adds below its rows (a total, a closing block), in mm. */
	closingMm: number;
	rowMm: number;
}

export interface PageCut<T> {
	first: boolean;
	last: boolean;
	rows: T[];
}

function rowsFitting(heightMm: number, rowMm: number): number {
	// A hair of slack so that steps such as 6.2 mm do not lose a row to rounding.
	return Math.max(0, Math.floor((heightMm + 1e-9) / rowMm));
}

/**
 * Fills pages with rows in order. The closing part never stands alone: the
 * last page keeps at least one row when there are rows at all.
 */
export function cutPages<T>(rows: readonly T[], room: PageRoom): PageCut<T>[] {
	const pages: PageCut<T>[] = [];
	let start = 0;
	for (;;) {
		const first = pages.length === 0;
		const space = first ? room.firstMm : room.nextMm;
		const left = rows.length - start;
		if (left <= rowsFitting(space - room.closingMm, room.rowMm)) {
			pages.push({ first, last: true, rows: rows.slice(start) });
			return pages;
		}
		const take = Math.max(1, Math.min(rowsFitting(space, room.rowMm), left - 1));
		pages.push({ first, last: false, rows: rows.slice(start, start + take) });
		start += take;
	}
}
