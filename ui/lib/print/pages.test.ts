import { describe, expect, it } from 'vitest';
import { cutPages } from './pages';
import { PAPERS, pageHeightMm, rollLengthMm } from './paper';

const rows = (n: number) => Array.from({ length: n }, (_, i) => i + 1);
const room = { firstMm: 50, nextMm: 100, closingMm: 10, rowMm: 10 };
const shape = (n: number) => cutPages(rows(n), room).map((p) => [p.first, p.last, p.rows.length]);

describe('cutPages', () => {
	it.each([
		// Rows and closing fit the first page.
		[4, [[true, true, 4]]],
		[0, [[true, true, 0]]],
		// Five rows fill the first page but leave no room for the closing: one moves on with it.
		[
			5,
			[
				[true, false, 4],
				[false, true, 1]
			]
		],
		[
			14,
			[
				[true, false, 5],
				[false, true, 9]
			]
		],
		[
			16,
			[
				[true, false, 5],
				[false, false, 10],
				[false, true, 1]
			]
		]
	])('%d rows → %j', (n, expected) => {
		expect(shape(n)).toEqual(expected);
	});

	it('keeps every row once, in order', () => {
		expect(cutPages(rows(1000), room).flatMap((p) => p.rows)).toEqual(rows(1000));
	});

	it('does not lose a row to rounding on 6.2 mm steps', () => {
		const pages = cutPages(rows(100), { firstMm: 62, nextMm: 62, closingMm: 0, rowMm: 6.2 });
		expect(pages[0].rows).toHaveLength(10);
	});
});

describe('pageHeightMm', () => {
	it('is the paper minus the margins, in laid-out millimetres, less what WebKit’s rounding needs', () => {
		// 269 mm of A4 between the margins are 252.19 mm laid out; a page that tall prints an empty one after it.
		expect(pageHeightMm(PAPERS.a4)).toBeCloseTo(251.69, 2);
		expect(pageHeightMm(PAPERS.a5)).toBeCloseTo(177.63, 2);
	});
});

describe('rollLengthMm', () => {
	it.each([
		// 93.75 mm laid out are 100 mm of paper, with 4 mm margins above and below and the spare.
		['a slip', 93.75, 109],
		['nothing measured (not laid out)', 0, 40],
		['a list longer than any slip', 5000, 1000]
	])('%s: %s mm laid out need %s mm of roll', (_, content, length) => {
		expect(rollLengthMm(PAPERS.roll80, content)).toBe(length);
	});
});
