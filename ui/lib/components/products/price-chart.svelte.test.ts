import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import PriceChart from './price-chart.svelte';

useChartLayout();

// The points of a path made of straight moves, as d3-path writes it.
const corners = (d: string) =>
	[...d.matchAll(/[ML]([^MLCZ]*)/g)].map(([, args]) => args.split(',').map(Number));

describe('price chart', () => {
	it('holds each market price until the next change', () => {
		const { container } = render(PriceChart, {
			history: {
				priceAtStart: 100,
				marketPrices: [
					{ effectiveAt: '2026-09-03T09:00:00Z', unitPrice: 120 },
					{ effectiveAt: '2026-09-05T09:00:00Z', unitPrice: 110 }
				],
				purchasePrices: [{ date: '2026-09-04', averageUnitPrice: 115 }]
			},
			from: '2026-09-01',
			to: '2026-09-07'
		});
		const market = container.querySelector('.lc-path[stroke="var(--chart-1)"]')!;
		const d = market.getAttribute('d')!;
		expect(d).not.toMatch(/C/);
		const points = corners(d);
		// Level, then straight up or down at the change: never a slope.
		for (let i = 1; i < points.length; i++) {
			const [[x0, y0], [x1, y1]] = [points[i - 1], points[i]];
			expect(x0 === x1 || y0 === y1).toBe(true);
		}
		// Three levels in order: 100, then 120 (highest, so nearest the top), then 110.
		const levels = points.filter((p, i) => i > 0 && p[1] === points[i - 1][1]).map((p) => p[1]);
		expect(levels).toHaveLength(4);
		const [first, second, third] = levels;
		expect(second).toBeLessThan(third);
		expect(third).toBeLessThan(first);
	});
});
