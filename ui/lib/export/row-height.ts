// Rows with wrapped text need a stored height: Excel fits such a row when it
// shows the file, but LibreOffice keeps the default height of a row without
// one and shows the first line only.

/** Points per line of the sheet's font (Calibri 11), Excel's default row height. */
export const LINE_HEIGHT_PT = 15;

/**
 * Letters of running Turkish text per unit of column width: the width counts
 * Calibri's digits, its average letter is narrower. Measured against
 * LibreOffice's wrapping (Carlito, Calibri's metric twin), a little short of it.
 */
export const LETTERS_PER_WIDTH = 1.15;

/**
 * How many lines `text` takes when wrapped at word boundaries in a column
 * `width` characters wide.
 */
export function wrappedLineCount(text: string, width: number): number {
	const perLine = Math.max(1, Math.floor(width * LETTERS_PER_WIDTH));
	let lines = 0;
	for (const paragraph of text.split(/\r\n|\r|\n/)) {
		let used = 0;
		lines++;
		for (const word of paragraph.split(/\s+/).filter(Boolean)) {
			let length = Array.from(word).length;
			if (used > 0 && used + 1 + length <= perLine) {
				used += 1 + length;
				continue;
			}
			if (used > 0) lines++;
			// A word longer than the line breaks inside itself.
			while (length > perLine) {
				lines++;
				length -= perLine;
			}
			used = length;
		}
	}
	return lines;
}

/** The height that shows every line of the row's tallest wrapped cell; none for one line. */
export function wrappedRowHeight(cells: readonly { text: string; width: number }[]): number | null {
	const lines = Math.max(1, ...cells.map((c) => wrappedLineCount(c.text, c.width)));
	return lines > 1 ? lines * LINE_HEIGHT_PT : null;
}
