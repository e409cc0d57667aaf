import { render } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { position } from './fixtures';
import PositionsChart from './positions-chart.svelte';

useChartLayout();

// An SVG path's commands with their numbers, as d3-path writes them.
const commands = (d: string) =>
	[...d.matchAll(/([MLCZ])([^MLCZ]*)/g)].map(([, c, args]) => ({
		c,
		n: args.split(',').filter(Boolean).map(Number)
	}));

describe('positions chart', () => {
	it('stacks own stock under custody, filled lightly under a 2-pixel line', async () => {
		const { container } = render(PositionsChart, {
			points: [
				position('2026-08-01', 100, 900),
				position('2026-09-01', 300, 1200),
				position('2026-10-01', 250, 800)
			],
			bucket: 'month'
		});
		const areas = [...container.querySelectorAll('.lc-area-path')];
		expect(areas.map((a) => [a.getAttribute('fill'), a.getAttribute('fill-opacity')])).toEqual([
			['var(--chart-2)', '0.35'],
			['var(--chart-1)', '0.35']
		]);
		const lines = [...container.querySelectorAll('.lc-area-line')];
		expect(lines.map((l) => l.getAttribute('stroke-width'))).toEqual(['2', '2']);
		// Curved through the periods, not straight segments.
		expect(lines[0].getAttribute('d')).toMatch(/^M[^L]*C/);
		// The legend follows once the chart has registered its series.
		await vi.waitFor(() =>
			expect(
				[...container.querySelectorAll('.lc-legend-swatch-label')].map((l) => l.textContent)
			).toEqual(['Aldığımız fındık', 'Emanetteki fındık'])
		);
	});

	it('curves through every period without overshooting a step', () => {
		// Own stock jumps then stays flat: a plain spline would bulge past the
		// flat part and dip below zero before the jump.
		const { container } = render(PositionsChart, {
			points: [
				position('2026-08-01', 0, 500),
				position('2026-09-01', 0, 500),
				position('2026-10-01', 1000, 500),
				position('2026-11-01', 1000, 500),
				position('2026-12-01', 1000, 500)
			],
			bucket: 'month'
		});
		const own = container.querySelector('.lc-area-line')!.getAttribute('d')!;
		const [start, ...rest] = commands(own);
		expect(start.c).toBe('M');
		expect(rest.map((s) => s.c)).toEqual(['C', 'C', 'C', 'C']);
		let [x0, y0] = start.n;
		for (const { n } of rest) {
			const [, cy1, , cy2, x1, y1] = n;
			expect(x1).toBeGreaterThan(x0);
			for (const y of [cy1, cy2]) {
				expect(y).toBeGreaterThanOrEqual(Math.min(y0, y1));
				expect(y).toBeLessThanOrEqual(Math.max(y0, y1));
			}
			[x0, y0] = [x1, y1];
		}
		// The flat periods stay flat; the jump is the one rise.
		const ys = [start.n[1], ...rest.map(({ n }) => n[5])];
		expect(ys[0]).toBe(ys[1]);
		expect(ys[2]).toBeLessThan(ys[1]);
		expect(new Set(ys.slice(2)).size).toBe(1);
	});
});
