// Rows with wrapped text need a stored height: Excel fits such a row when it
// shows the file, but LibreOffice keeps the default height of a row without
// one and shows the first line only.

/** Points per line of the sheet's font (Calibri 11), Excel's default row height. */
export const LINE_HEIGHT_PT = 15;

/**
 * How many lines `text` takes when wrapped at word boundaries in a column
 * `width` characters wide (Calibri's average letter is narrower than the
 * digit the width counts, which leaves room for the cell's padding).
 */
export function wrappedLineCount(text: string, width: number): number {
	const perLine = Math.max(1, Math.floor(width));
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
