// The band scale the grouped bar charts set their inner spacing on; d3-scale
// comes with layerchart.
declare module 'd3-scale' {
	export function scaleBand(): {
		paddingInner(padding: number): import('layerchart').AnyScale;
	};
}
