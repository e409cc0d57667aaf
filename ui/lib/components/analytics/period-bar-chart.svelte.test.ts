import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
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
const groups = (root: ParentNode) => [...root.querySelectorAll('[data-slot="bar-group"]')];
const barsOf = (group: Element) => [...group.querySelectorAll('rect')];
const periodLabels = (root: ParentNode) => texts(root, '[data-slot="period-axis"] text');

// Every figure moving: kilograms and money rise week by week.
const moving = (n: number) =>
	weeks(n, (i) => ({
		depositedPayableKg: 100 * (i + 1),
		purchasedKg: 10 * i,
		purchasedAmount: 1000.5 * i,
		payoutAmount: 250,
		collectionAmount: 0
	}));

async function hover(root: HTMLElement, index: number) {
	await fireEvent.pointerEnter(root.querySelectorAll('[data-slot="hover-target"]')[index]);
}
const tooltip = () => document.querySelector<HTMLElement>('[data-slot="chart-tooltip"]');

describe('activity chart', () => {
	it('draws a group of two rounded bars per period in the series colours, with legend and compact axis', () => {
		const { container } = render(PeriodBarChart, {
			props: {
				kind: 'activity',
				points: [point('2026-08-03', 1040, 300), point('2026-08-10', 2000, 0)],
				bucket: 'week'
			}
		});
		const chart = container.querySelector('[data-slot="activity-chart"]') as HTMLElement;
		expect(chart.style.height).toBe('15rem');
		expect(chart.dataset.groups).toBe('2');

		const drawn = groups(container);
		expect(drawn.map((g) => g.getAttribute('data-period'))).toEqual(['2026-08-03', '2026-08-10']);
		for (const group of drawn) {
			expect(barsOf(group).map((b) => b.getAttribute('fill'))).toEqual([
				'var(--chart-1)',
				'var(--chart-2)'
			]);
			expect(barsOf(group).every((b) => b.getAttribute('rx') === '4')).toBe(true);
			expect(barsOf(group).some((b) => b.hasAttribute('stroke'))).toBe(false);
		}
		// 2.000 kg in the second week is the tallest bar; nothing bought draws no bar.
		const heights = drawn.map((g) => barsOf(g).map((b) => Number(b.getAttribute('height'))));
		expect(heights[1][0]).toBeGreaterThan(heights[0][0]);
		expect(heights[1][1]).toBe(0);

		expect(texts(container, '[data-slot="chart-legend"] li')).toEqual([
			'Gelen (esas kg)',
			'Alınan (kg)'
		]);
		expect(periodLabels(container)).toEqual(['3 Ağu', '10 Ağu']);
		expect(texts(container, '[data-slot="value-axis"] text')).toContain('1,5\u00a0B');
	});

	it('tells what it shows in its accessible name: each period with every value', () => {
		render(PeriodBarChart, {
			props: {
				kind: 'activity',
				points: [point('2026-08-03', 1040.5, 300), point('2026-08-10', 2000, 0)],
				bucket: 'week'
			}
		});
		expect(
			screen.getByRole('img', {
				name: '3 Ağu: Gelen (esas kg) 1.040,5 kg, Alınan (kg) 300 kg; 10 Ağu: Gelen (esas kg) 2.000 kg, Alınan (kg) 0 kg'
			})
		).toBeInTheDocument();
	});

	it('writes only every third label of twenty weeks under forty bars', () => {
		const { container } = render(PeriodBarChart, {
			props: { kind: 'activity', points: moving(20), bucket: 'week' }
		});
		expect(groups(container)).toHaveLength(20);
		expect(groups(container).flatMap(barsOf)).toHaveLength(40);
		const labels = periodLabels(container);
		expect(labels).toHaveLength(20);
		expect(labels.flatMap((l, i) => (l ? [i + 1] : []))).toEqual([1, 4, 7, 10, 13, 16, 19]);
		expect(labels.filter((l) => l)).toEqual([
			'3 Ağu',
			'24 Ağu',
			'14 Eyl',
			'5 Eki',
			'26 Eki',
			'16 Kas',
			'7 Ara'
		]);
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
		expect(periodLabels(container)).toEqual(['Kas 2026', 'Ara 2026']);
		expect(
			(container.querySelector('[data-slot="activity-chart"]') as HTMLElement).style.height
		).toBe('12rem');
	});

	it('shows the hovered group’s values in kilograms with their colours, fades the others, and hides on leaving', async () => {
		const { container } = render(PeriodBarChart, {
			props: { kind: 'activity', points: moving(3), bucket: 'week' }
		});
		expect(tooltip()).toBeNull();
		await hover(container, 1);
		const tip = tooltip()!;
		expect(within(tip).getByText('10 Ağu')).toBeInTheDocument();
		const items = [...tip.querySelectorAll('dt')].map((dt) => [
			(dt.querySelector('span') as HTMLElement).style.backgroundColor,
			dt.textContent?.trim(),
			dt.nextElementSibling?.textContent?.trim()
		]);
		expect(items).toEqual([
			['var(--chart-1)', 'Gelen (esas kg)', '200 kg'],
			['var(--chart-2)', 'Alınan (kg)', '10 kg']
		]);
		expect(groups(container).map((g) => g.getAttribute('opacity'))).toEqual(['0.5', '1', '0.5']);

		await fireEvent.pointerLeave(container.querySelectorAll('[data-slot="hover-target"]')[1]);
		expect(tooltip()).toBeNull();
		expect(groups(container).every((g) => g.getAttribute('opacity') === '1')).toBe(true);
	});

	it('keeps every figure finite for a season of zeros and for no period at all', () => {
		for (const points of [weeks(3), []]) {
			const { container, unmount } = render(PeriodBarChart, {
				props: { kind: 'activity', points, bucket: 'week' }
			});
			const numbers = [...container.querySelectorAll('rect, line, text')].flatMap((e) =>
				['x', 'y', 'x1', 'y1', 'width', 'height']
					.map((a) => e.getAttribute(a))
					.filter((v): v is string => v !== null)
					.map(Number)
			);
			expect(numbers.every(Number.isFinite)).toBe(true);
			expect(groups(container)).toHaveLength(points.length);
			unmount();
		}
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
		expect(groups(container).map((g) => barsOf(g).map((b) => b.getAttribute('fill')))).toEqual(
			Array(3).fill(['var(--chart-2)', 'var(--chart-3)', 'var(--chart-4)'])
		);
		expect(periodLabels(container)).toEqual(['Ağu 2026', 'Eyl 2026', 'Eki 2026']);
		expect(texts(container, '[data-slot="chart-legend"] li')).toEqual([
			'Alım tutarı',
			'Ödeme',
			'Tahsilat'
		]);
		await hover(container, 1);
		const tip = tooltip()!;
		expect(within(tip).getByText('Eyl 2026')).toBeInTheDocument();
		expect(texts(tip, 'dd')).toEqual(['1.000,50 ₺', '250 ₺', '0 ₺']);
	});
});
