// The few d3-scale functions the charts use; d3-scale comes with layerchart
// and ships no types of its own.
declare module 'd3-scale' {
	type AnyScale = import('layerchart').AnyScale;
	/** The band scale grouped bar charts set their inner spacing on. */
	export function scaleBand(): AnyScale & { paddingInner(padding: number): AnyScale };
	/** The time scale of the price and stock charts. */
	export function scaleUtc(): AnyScale;
}
