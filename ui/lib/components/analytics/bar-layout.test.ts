import { describe, expect, it } from 'vitest';
import { BAR_PADDING, barLayout } from './bar-layout';
import type { BarGroup } from './bar-groups';

const group = (period: string, a: number, b: number): BarGroup => ({
	period,
	label: period,
	axisLabel: period,
	a,
	b
});

describe('bar layout', () => {
	it('spaces groups 0.3 inside and out and the bars of a group 0.15 apart, flush with its edges', () => {
		const layout = barLayout([group('w1', 10, 5), group('w2', 20, 0)], ['a', 'b'], 640, 240);
		const plot = 640 - BAR_PADDING.left - BAR_PADDING.right;
		// Two groups: two bands, one inner gap and two outer gaps of 0.3 steps.
		const step = plot / (2 - 0.3 + 2 * 0.3);
		const band = step * 0.7;
		const [first, second] = layout.groups;
		const [a, b] = first.bars;
		expect(a.x).toBeCloseTo(BAR_PADDING.left + step * 0.3);
		expect(a.width).toBeCloseTo((band / (2 - 0.15)) * 0.85);
		expect(b.x + b.width).toBeCloseTo(BAR_PADDING.left + step * 0.3 + band);
		expect(second.bars[0].x - a.x).toBeCloseTo(step);
		// Hover slots tile the plot without gaps.
		expect(first.slotX + first.slotWidth).toBeCloseTo(second.slotX);
		expect(first.centre).toBeCloseTo(a.x + (b.x + b.width - a.x) / 2);
	});

	it('grows bars up from zero in proportion to their values, the largest near the top', () => {
		const layout = barLayout([group('w1', 10, 5), group('w2', 20, 0)], ['a', 'b'], 640, 240);
		const [[a1, b1], [a2, b2]] = layout.groups.map((g) => g.bars);
		expect(a1.height).toBeCloseTo(2 * b1.height);
		expect(a2.height).toBeCloseTo(2 * a1.height);
		expect(b2.height).toBe(0);
		for (const bar of [a1, b1, a2, b2]) expect(bar.y + bar.height).toBeCloseTo(layout.bottom);
		expect(a2.y).toBeGreaterThanOrEqual(layout.top);
		expect(a2.y - layout.top).toBeLessThan((layout.bottom - layout.top) * 0.2);
	});

	it('draws a value below zero downward from the zero line', () => {
		const layout = barLayout([group('w1', 30, -10)], ['a', 'b'], 640, 240);
		const zero = layout.ticks.find((t) => t.value === 0)!.y;
		const [up, down] = layout.groups[0].bars;
		expect(up.y + up.height).toBeCloseTo(zero);
		expect(down.y).toBeCloseTo(zero);
		expect(down.height).toBeCloseTo(up.height / 3);
	});

	it('puts round ticks from zero, fewer on a short plot', () => {
		const tall = barLayout([group('w1', 1480, 0)], ['a', 'b'], 640, 240);
		expect(tall.ticks[0]).toEqual({ value: 0, y: tall.bottom });
		expect(tall.ticks.map((t) => t.value)).toEqual([0, 500, 1000, 1500]);
		expect(tall.ticks.every((t) => t.y >= tall.top && t.y <= tall.bottom)).toBe(true);
		const short = barLayout([group('w1', 1480, 0)], ['a', 'b'], 640, 100);
		expect(short.ticks.length).toBeLessThan(tall.ticks.length);
		expect(short.ticks.length).toBeGreaterThanOrEqual(2);
	});

	it.each([
		['only zeros', [group('w1', 0, 0)], 640, 240],
		['no group', [], 640, 240],
		['no room yet', [group('w1', 5, 1)], 0, 0]
	])('keeps every figure finite and no size negative with %s', (_, groups, width, height) => {
		const layout = barLayout(groups, ['a', 'b'], width, height);
		const figures = [
			...layout.groups.flatMap((g) => [
				g.slotX,
				g.slotWidth,
				g.centre,
				...g.bars.flatMap((b) => [b.x, b.y, b.width, b.height])
			]),
			...layout.ticks.flatMap((t) => [t.value, t.y])
		];
		expect(figures.every(Number.isFinite)).toBe(true);
		expect(layout.groups.flatMap((g) => g.bars).every((b) => b.width >= 0 && b.height >= 0)).toBe(
			true
		);
		expect(layout.ticks.length).toBeGreaterThan(0);
	});
});
