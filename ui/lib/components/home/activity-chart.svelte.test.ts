import { fireEvent, render } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import type { ActivityPoint } from '$lib/api';
import ActivityChart from './activity-chart.svelte';
import { useChartLayout } from './chart-layout';

useChartLayout(640, 240);

function point(period: string, depositedPayableKg: number, purchasedKg: number): ActivityPoint {
	return {
		period,
		depositCount: depositedPayableKg > 0 ? 1 : 0,
		depositedGrossKg: depositedPayableKg,
		depositedPayableKg,
		purchasedKg,
		purchasedAmount: purchasedKg * 40,
		payoutAmount: 0,
		collectionAmount: 0
	};
}

const weekly = (n: number) =>
	Array.from({ length: n }, (_, i) =>
		point(new Date(Date.UTC(2026, 7, 3 + 7 * i)).toISOString().slice(0, 10), 100 * (i + 1), 0)
	);

const texts = (root: ParentNode, selector: string) =>
	[...root.querySelectorAll(selector)].map((e) => e.textContent?.trim() ?? '');
const bars = (root: ParentNode) => [...root.querySelectorAll<SVGRectElement>('.lc-bar')];

describe('ActivityChart', () => {
	it('draws two rounded bars per period in the series colours, with legend and compact axis', async () => {
		const { container } = render(ActivityChart, {
			props: {
				points: [point('2026-08-03', 1040, 300), point('2026-08-10', 2000, 0)],
				bucket: 'week'
			}
		});
		const chart = container.querySelector('[data-slot="activity-chart"]') as HTMLElement;
		expect(chart.style.height).toBe('15rem');

		const drawn = bars(container);
		expect(drawn.map((b) => b.getAttribute('fill'))).toEqual([
			'var(--chart-1)',
			'var(--chart-1)',
			'var(--chart-2)',
			'var(--chart-2)'
		]);
		for (const bar of drawn) {
			expect(bar.getAttribute('stroke-width')).toBe('0');
			expect(bar.getAttribute('rx')).toBe('4');
		}
		// Groups spaced 0.3 inside and out; the bars of a group 0.15 apart, flush with its edges.
		const [dep1, , pur1] = drawn.map((b) => ({
			x: Number(b.getAttribute('x')),
			w: Number(b.getAttribute('width'))
		}));
		const plot = 640 - 44 - 8;
		const step = plot / (2 - 0.3 + 2 * 0.3);
		const group = step * 0.7;
		expect(dep1.x).toBeCloseTo(step * 0.3);
		expect(dep1.w).toBeCloseTo((group / (2 - 0.15)) * 0.85);
		expect(pur1.x + pur1.w).toBeCloseTo(step * 0.3 + group);
		// The taller bar reaches the top: 2.000 kg is the largest value.
		expect(Number(drawn[1].getAttribute('height'))).toBeGreaterThan(
			Number(drawn[0].getAttribute('height'))
		);

		await vi.waitFor(() =>
			expect(texts(container, '.lc-legend-swatch-label')).toEqual([
				'Gelen (esas kg)',
				'Alınan (kg)'
			])
		);
		expect(texts(container, '.placement-bottom .lc-axis-tick-label')).toEqual(['3 Ağu', '10 Ağu']);
		expect(texts(container, '.placement-left .lc-axis-tick-label')).toContain('1,5\u00a0B');
		// No zero rule.
		expect(container.querySelector('.lc-rule')).toBeNull();
	});

	it('writes only every third label of twenty weeks', () => {
		const { container } = render(ActivityChart, { props: { points: weekly(20), bucket: 'week' } });
		const labels = texts(container, '.placement-bottom .lc-axis-tick-label');
		expect(labels).toHaveLength(20);
		expect(labels.flatMap((l, i) => (l ? [i + 1] : []))).toEqual([1, 4, 7, 10, 13, 16, 19]);
		expect(labels[0]).toBe('3 Ağu');
		expect(bars(container)).toHaveLength(40);
	});

	it('labels months by month and year, at the height given', () => {
		const { container } = render(ActivityChart, {
			props: {
				points: [point('2026-11-01', 10, 5), point('2026-12-01', 20, 0)],
				bucket: 'month',
				height: 12
			}
		});
		expect(texts(container, '.placement-bottom .lc-axis-tick-label')).toEqual([
			'Kas 2026',
			'Ara 2026'
		]);
		expect(
			(container.querySelector('[data-slot="activity-chart"]') as HTMLElement).style.height
		).toBe('12rem');
	});

	it('shows the hovered group with each series in kilograms, without a band', async () => {
		const { container } = render(ActivityChart, {
			props: {
				points: [point('2026-08-03', 1040.5, 300), point('2026-08-10', 2000, 0)],
				bucket: 'week'
			}
		});
		const [, second] = container.querySelectorAll('.lc-tooltip-rect');
		await fireEvent.pointerEnter(second, { clientX: 400, clientY: 100 });
		await fireEvent.pointerMove(second, { clientX: 400, clientY: 100 });
		await vi.waitFor(() => expect(document.querySelector('.lc-tooltip-header')).not.toBeNull());
		expect(document.querySelector('.lc-tooltip-header')?.textContent?.trim()).toBe('10 Ağu');
		const items = [...document.querySelectorAll('.lc-tooltip-item-root')].map((item) => [
			(item.querySelector('.lc-tooltip-item-color') as HTMLElement).style.getPropertyValue(
				'--color'
			),
			item.querySelector('.lc-tooltip-item-label')?.textContent?.trim(),
			item.querySelector('.lc-tooltip-item-value')?.textContent?.trim()
		]);
		expect(items).toEqual([
			['var(--chart-1)', 'Gelen (esas kg)', '2.000 kg'],
			['var(--chart-2)', 'Alınan (kg)', '0 kg']
		]);
		expect(container.querySelector('.lc-highlight-area')).toBeNull();
	});
});
