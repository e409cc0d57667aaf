// Where the grouped bar chart puts each bar, tick and label in a plot of a
// given size: a band scale over the groups, one inside each group over its
// series, and a linear value scale from zero.

import { scaleBand, scaleLinear } from 'd3-scale';
import type { BarGroup } from './bar-groups';

/** Room around the bars for the value axis (left) and the period labels (bottom). */
export const BAR_PADDING = { top: 8, right: 8, bottom: 24, left: 48 } as const;

/** Spacing between and around the groups, and between the bars of a group. */
export const GROUP_SPACING = 0.3;
export const BAR_SPACING = 0.15;

export interface PlacedBar {
	key: string;
	x: number;
	y: number;
	width: number;
	height: number;
}

export interface PlacedGroup {
	/** Left edge and width of the group's slot, spacing included (the hover target). */
	slotX: number;
	slotWidth: number;
	/** Centre of the group, where its label sits. */
	centre: number;
	bars: PlacedBar[];
}

export interface BarLayout {
	groups: PlacedGroup[];
	/** Value-axis ticks: the value and its height in the plot. */
	ticks: { value: number; y: number }[];
	/** The plot's edges. */
	left: number;
	right: number;
	top: number;
	bottom: number;
}

/**
 * The chart laid out in `width` × `height` pixels. The value scale runs from
 * zero (or the lowest value, when below zero) to the highest, rounded to
 * round ticks; with nothing above zero it still spans 0–1.
 */
export function barLayout(
	groups: readonly BarGroup[],
	keys: readonly string[],
	width: number,
	height: number
): BarLayout {
	const left = BAR_PADDING.left;
	const right = Math.max(left, width - BAR_PADDING.right);
	const top = BAR_PADDING.top;
	const bottom = Math.max(top, height - BAR_PADDING.bottom);

	const values = groups.flatMap((g) => keys.map((k) => Number(g[k]) || 0));
	const low = Math.min(0, ...values);
	const high = Math.max(0, ...values);
	// Fewer ticks on a short plot, so their labels never crowd.
	const tickCount = Math.max(2, Math.floor((bottom - top) / 40));
	const y = scaleLinear()
		.domain([low, high > low ? high : low + 1])
		.range([bottom, top])
		.nice();
	const outer = scaleBand<number>()
		.domain(groups.map((_, i) => i))
		.range([left, right])
		.paddingInner(GROUP_SPACING)
		.paddingOuter(GROUP_SPACING);
	const inner = scaleBand<string>()
		.domain(keys)
		.range([0, outer.bandwidth()])
		.paddingInner(BAR_SPACING);
	const zero = y(0);
	const step = outer.step();

	return {
		groups: groups.map((group, i) => {
			const x = outer(i) ?? 0;
			return {
				slotX: x - (step - outer.bandwidth()) / 2,
				slotWidth: step,
				centre: x + outer.bandwidth() / 2,
				bars: keys.map((key) => {
					const at = y(Number(group[key]) || 0);
					return {
						key,
						x: x + (inner(key) ?? 0),
						y: Math.min(at, zero),
						width: inner.bandwidth(),
						height: Math.abs(zero - at)
					};
				})
			};
		}),
		ticks: y.ticks(tickCount).map((value) => ({
			value,
			y: y(value)
		})),
		left,
		right,
		top,
		bottom
	};
}
