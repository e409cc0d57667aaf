import { describe, expect, it } from 'vitest';
import { curveMonotoneX } from './monotone-x';

type Call = [string, ...number[]];

function trace(points: [number, number][]) {
	const calls: Call[] = [];
	const context = {
		moveTo: (...a: number[]) => calls.push(['M', ...a]),
		lineTo: (...a: number[]) => calls.push(['L', ...a]),
		bezierCurveTo: (...a: number[]) => calls.push(['C', ...a]),
		closePath: () => calls.push(['Z'])
	};
	const curve = curveMonotoneX(context);
	curve.lineStart();
	for (const [x, y] of points) curve.point(x, y);
	curve.lineEnd();
	return calls;
}

describe('curveMonotoneX', () => {
	it('draws a straight line between two points', () => {
		expect(
			trace([
				[0, 0],
				[10, 5]
			])
		).toEqual([
			['M', 0, 0],
			['L', 10, 5]
		]);
	});

	it('passes through every point', () => {
		const points: [number, number][] = [
			[0, 0],
			[1, 10],
			[2, 10],
			[3, 2],
			[4, 4]
		];
		const ends = trace(points)
			.filter((c) => c[0] === 'C')
			.map((c) => [c[5], c[6]]);
		expect(ends).toEqual(points.slice(1));
	});

	it('never overshoots between two points', () => {
		// A step up then flat: a plain spline would bulge above 10.
		const calls = trace([
			[0, 0],
			[1, 0],
			[2, 10],
			[3, 10],
			[4, 10]
		]);
		for (const c of calls.filter((c) => c[0] === 'C')) {
			for (const y of [c[2], c[4]]) {
				expect(y).toBeGreaterThanOrEqual(0);
				expect(y).toBeLessThanOrEqual(10);
			}
		}
	});

	it('keeps a straight line straight', () => {
		const calls = trace([
			[0, 0],
			[3, 3],
			[6, 6]
		]);
		expect(calls).toEqual([
			['M', 0, 0],
			['C', 1, 1, 2, 2, 3, 3],
			['C', 4, 4, 5, 5, 6, 6]
		]);
	});
});
