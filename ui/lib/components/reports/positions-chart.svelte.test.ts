import { render } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { position } from './fixtures';
import PositionsChart from './positions-chart.svelte';

useChartLayout();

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
});
