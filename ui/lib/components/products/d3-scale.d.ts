// The one function the price chart takes from d3-scale, which layerchart brings along.
declare module 'd3-scale' {
	export function scaleUtc(): import('layerchart').AnyScale;
}
