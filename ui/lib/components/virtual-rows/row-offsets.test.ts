import { describe, expect, it } from 'vitest';
import { FALLBACK_ROW_HEIGHT, RowOffsets } from './row-offsets';

const keys = (n: number) => Array.from({ length: n }, (_, i) => `k${i}`);
const heights = (entries: [string, number][]) => new Map(entries);

describe('row offsets', () => {
	it('counts unmeasured rows at the fallback height before any measurement', () => {
		const rows = new RowOffsets(keys(10), new Map());
		expect(rows.total).toBe(10 * FALLBACK_ROW_HEIGHT);
		expect(rows.top(3)).toBe(3 * FALLBACK_ROW_HEIGHT);
	});

	it('counts unmeasured rows at the mean of the measured ones', () => {
		const rows = new RowOffsets(
			keys(4),
			heights([
				['k0', 30],
				['k1', 50]
			])
		);
		expect([rows.top(1), rows.top(2), rows.top(3), rows.total]).toEqual([30, 80, 120, 160]);
	});

	it.each([
		['the top edge', 0, 0],
		['inside the first row', 19.9, 0],
		['a row boundary', 20, 1],
		['inside a later row', 95, 4],
		['above the list', -50, 0],
		['below the list', 10_000, 9]
	])('finds the row at %s', (_, y, index) => {
		const rows = new RowOffsets(keys(10), new Map(keys(10).map((k) => [k, 20])));
		expect(rows.indexAt(y)).toBe(index);
	});

	it('renders the visible rows with overscan and spacers for the rest', () => {
		const rows = new RowOffsets(keys(10_000), new Map(keys(10_000).map((k) => [k, 40])));
		// Rows 250..269 are on screen.
		expect(rows.window(10_000, 10_800, 5)).toEqual({
			start: 245,
			end: 275,
			before: 245 * 40,
			after: (10_000 - 275) * 40
		});
	});

	it('keeps the whole list reachable: the window and its spacers add up to the list', () => {
		const k = keys(1000);
		const measured = new Map(k.map((key, i) => [key, 30 + (i % 3) * 10]));
		const rows = new RowOffsets(k, measured);
		for (const top of [0, 777, 15_000, rows.total - 600]) {
			const w = rows.window(top, top + 600, 3);
			let inside = 0;
			for (let i = w.start; i < w.end; i++) inside += measured.get(k[i])!;
			expect(w.before + inside + w.after).toBeCloseTo(rows.total);
			expect(rows.top(w.start)).toBeLessThanOrEqual(top);
			expect(rows.top(w.end)).toBeGreaterThanOrEqual(Math.min(top + 600, rows.total));
		}
	});

	it('clamps the window at both ends of the list', () => {
		const rows = new RowOffsets(keys(100), new Map());
		expect(rows.window(0, 400, 8)).toMatchObject({ start: 0, end: 18, before: 0 });
		const end = rows.window(rows.total - 400, rows.total, 8);
		expect(end).toMatchObject({ end: 100, after: 0 });
		expect(end.start).toBe(100 - 10 - 8);
	});

	it('renders a few rows at the near edge when the list is off screen', () => {
		const rows = new RowOffsets(keys(100), new Map());
		expect(rows.window(-2000, -1000, 8)).toMatchObject({ start: 0, end: 8 });
		expect(rows.window(9000, 9800, 8)).toMatchObject({ start: 92, end: 100, after: 0 });
	});

	it('renders nothing for an empty list', () => {
		expect(new RowOffsets([], new Map()).window(0, 800, 8)).toEqual({
			start: 0,
			end: 0,
			before: 0,
			after: 0
		});
	});

	it('tells which measurements change the offsets', () => {
		const rows = new RowOffsets(keys(3), heights([['k0', 36.8]]));
		expect(rows.differs('k0', 37)).toBe(false);
		expect(rows.differs('k0', 41)).toBe(true);
		// Unmeasured rows are assumed at the mean: a row of that height changes nothing.
		expect(rows.differs('k1', 36.8)).toBe(false);
		expect(rows.differs('k2', 52)).toBe(true);
		expect(new RowOffsets(keys(1), new Map()).differs('k0', FALLBACK_ROW_HEIGHT + 4)).toBe(true);
	});
});
