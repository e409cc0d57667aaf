import { describe, expect, it } from 'vitest';
import { wrappedLineCount, wrappedRowHeight } from './row-height';

describe('wrapped lines', () => {
	// At width 10 a line holds 11 letters, at width 30 it holds 34.
	it.each([
		['', 10, 1],
		['kısa', 10, 1],
		['on bir harf', 10, 1],
		// "bir iki üç" fills 10 of 11; "dört" goes to the next line.
		['bir iki üç dört', 10, 2],
		['bir\niki', 30, 2],
		['bir\r\n\r\niki', 30, 3],
		// A word longer than the line breaks inside itself: 25 letters are 11 + 11 + 3.
		['a'.repeat(25), 10, 3],
		['ab ' + 'c'.repeat(25), 10, 4],
		['çok   boşluklu     not', 30, 1],
		// As LibreOffice wraps it in the 30 wide "Not" column.
		[
			'Kurutma sonrası yeniden tartıldı; çuvallardan ikisi nemliydi, fark bir sonraki teslimde kapatılacak.',
			30,
			3
		],
		['Bakiye (₺, + borcumuz / − alacağımız)', 30, 2],
		['x', 0, 1]
	])('%o at width %i takes %i lines', (text, width, lines) => {
		expect(wrappedLineCount(text, width)).toBe(lines);
	});

	it('sizes a row for its tallest wrapped cell, and leaves one-line rows alone', () => {
		expect(wrappedRowHeight([])).toBeNull();
		expect(wrappedRowHeight([{ text: 'kısa not', width: 30 }])).toBeNull();
		expect(
			wrappedRowHeight([
				{ text: 'bir iki üç dört', width: 10 },
				{ text: 'a'.repeat(25), width: 10 }
			])
		).toBe(45);
	});
});
