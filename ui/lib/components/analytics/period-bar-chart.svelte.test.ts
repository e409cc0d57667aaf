import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { useChartLayout } from './chart-layout';
import { activityPoint, weeks } from './fixtures';
import PeriodBarChart from './period-bar-chart.svelte';

useChartLayout(640, 240);

// One week's goods: payable kilograms in (with a deposit when any) and kilograms bought.
const point = (period: string, depositedPayableKg: number, purchasedKg: number) =>
	activityPoint({
		period,
		depositCount: depositedPayableKg > 0 ? 1 : 0,
		depositedGrossKg: depositedPayableKg,
		depositedPayableKg,
		purchasedKg,
		purchasedAmount: purchasedKg * 40
	});

const texts = (root: ParentNode, selector: string) =>
	[...root.querySelectorAll(selector)].map((e) => e.textContent?.trim() ?? '');
const bars = (root: ParentNode) => [...root.querySelectorAll<SVGRectElement>('.lc-bar')];
const groupBars = (root: ParentNode) => [...root.querySelectorAll<SVGRectElement>('.lc-bars-bar')];

// Every figure moving: kilograms and money rise week by week.
const moving = (n: number) =>
	weeks(n, (i) => ({
		depositedPayableKg: 100 * (i + 1),
		purchasedKg: 10 * i,
		purchasedAmount: 1000.5 * i,
		payoutAmount: 250,
		collectionAmount: 0
	}));

// The tooltip layer lays one hover target per group over the chart.
async function hover(root: HTMLElement, index: number) {
	const targets = root.querySelectorAll('.lc-tooltip-rect');
	await fireEvent.pointerEnter(targets[index]);
	await fireEvent.pointerMove(targets[index]);
}

describe('activity chart', () => {
	it('draws two rounded bars per period in the series colours, with legend and compact axis', async () => {
		const { container } = render(PeriodBarChart, {
			props: {
				kind: 'activity',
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
		const plot = 640 - 48 - 8;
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
		const { container } = render(PeriodBarChart, {
			props: {
				kind: 'activity',
				points: weeks(20, (i) => ({ depositedPayableKg: 100 * (i + 1) })),
				bucket: 'week'
			}
		});
		const labels = texts(container, '.placement-bottom .lc-axis-tick-label');
		expect(labels).toHaveLength(20);
		expect(labels.flatMap((l, i) => (l ? [i + 1] : []))).toEqual([1, 4, 7, 10, 13, 16, 19]);
		expect(labels[0]).toBe('3 Ağu');
		expect(bars(container)).toHaveLength(40);
	});

	it('labels months by month and year, at the height given', () => {
		const { container } = render(PeriodBarChart, {
			props: {
				kind: 'activity',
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
		const { container } = render(PeriodBarChart, {
			props: {
				kind: 'activity',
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

	it('rounds every corner of forty bars and writes every third label of twenty weeks', () => {
		const { container } = render(PeriodBarChart, {
			props: { kind: 'activity', points: moving(20), bucket: 'week' }
		});
		const drawn = groupBars(container);
		expect(drawn).toHaveLength(40);
		expect(new Set(drawn.map((b) => b.getAttribute('fill')))).toEqual(
			new Set(['var(--chart-1)', 'var(--chart-2)'])
		);
		expect(drawn.every((b) => b.getAttribute('stroke-width') === '0')).toBe(true);
		expect(drawn.every((b) => b.getAttribute('corners') === '4,4,4,4')).toBe(true);
		const written = texts(container, '.placement-bottom .lc-axis-tick-label').filter((l) => l);
		expect(written).toEqual(['3 Ağu', '24 Ağu', '14 Eyl', '5 Eki', '26 Eki', '16 Kas', '7 Ara']);
	});

	it('shows a hovered group’s values in kilograms and fades the others', async () => {
		const { container } = render(PeriodBarChart, {
			props: { kind: 'activity', points: moving(3), bucket: 'week' }
		});
		await hover(container, 1);
		expect(screen.getByText('10 Ağu', { selector: '.lc-tooltip-header' })).toBeInTheDocument();
		expect(screen.getByText('200 kg')).toBeInTheDocument();
		expect(screen.getByText('10 kg')).toBeInTheDocument();
		const opacities = groupBars(container).map((b) => b.getAttribute('opacity'));
		expect(opacities.filter((o) => o === '1')).toHaveLength(2);
		expect(opacities.filter((o) => o === '0.5')).toHaveLength(4);
	});
});

describe('money chart', () => {
	it('labels monthly groups with month and year and shows money in the tooltip', async () => {
		const months = ['2026-08-01', '2026-09-01', '2026-10-01'];
		const points = moving(3).map((p, i) => ({ ...p, period: months[i] }));
		const { container } = render(PeriodBarChart, {
			props: { kind: 'money', points, bucket: 'month' }
		});
		const chart = container.querySelector<HTMLElement>('[data-slot="money-chart"]')!;
		expect(chart.style.height).toBe('15rem');
		expect(chart.dataset.groups).toBe('3');
		expect(groupBars(container)).toHaveLength(9);
		expect(new Set(groupBars(container).map((b) => b.getAttribute('fill')))).toEqual(
			new Set(['var(--chart-2)', 'var(--chart-3)', 'var(--chart-4)'])
		);
		expect(texts(container, '.placement-bottom .lc-axis-tick-label')).toEqual(
			expect.arrayContaining(['Ağu 2026', 'Eyl 2026', 'Eki 2026'])
		);
		await hover(container, 1);
		expect(screen.getByText('Eyl 2026', { selector: '.lc-tooltip-header' })).toBeInTheDocument();
		expect(screen.getByText('1.000,50 ₺')).toBeInTheDocument();
		expect(screen.getByText('250 ₺')).toBeInTheDocument();
		expect(screen.getByText('0 ₺')).toBeInTheDocument();
	});
});
