// The band scale the activity chart takes from d3-scale, which layerchart brings along.
declare module 'd3-scale' {
	type AnyScale = import('layerchart').AnyScale;
	export function scaleBand(): AnyScale & { paddingInner(padding: number): AnyScale };
}
