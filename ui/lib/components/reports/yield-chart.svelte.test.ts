import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { band } from './fixtures';
import YieldChart from './yield-chart.svelte';

const axisLabels = (root: HTMLElement) =>
	[...root.querySelectorAll('.lc-axis.placement-bottom .lc-axis-tick-label')].map((t) =>
		t.textContent?.trim()
	);
const bars = (root: HTMLElement) => [...root.querySelectorAll<SVGRectElement>('.lc-bars-bar')];

useChartLayout();

// The tooltip layer lays one hover target per bar over the chart.
async function hover(root: HTMLElement, index: number) {
	const targets = root.querySelectorAll('.lc-tooltip-rect');
	await fireEvent.pointerEnter(targets[index]);
	await fireEvent.pointerMove(targets[index]);
}

describe('yield chart', () => {
	it('draws one bar per yield band with its tooltip heading', async () => {
		const { container } = render(YieldChart, {
			buckets: [
				band(48, 0, 0),
				band(49, 1500.5, 3),
				{ lower: 50, upper: 52, grossWeightKg: 20, depositCount: 1 }
			]
		});
		expect(bars(container)).toHaveLength(3);
		expect(axisLabels(container)).toEqual(expect.arrayContaining(['48', '49', '50–52']));
		await hover(container, 1);
		expect(screen.getByText('Randıman 49', { selector: '.lc-tooltip-header' })).toBeInTheDocument();
		expect(screen.getByText('1.500,5 kg')).toBeInTheDocument();
		expect(container.querySelector('.lc-legend-container')).toBeNull();
	});
});
