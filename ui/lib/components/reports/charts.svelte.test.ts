import { fireEvent, render, screen } from '@testing-library/svelte';
import { beforeAll, describe, expect, it } from 'vitest';
import ActivityChart from './activity-chart.svelte';
import { band, point } from './fixtures';
import MoneyChart from './money-chart.svelte';
import YieldChart from './yield-chart.svelte';

const weeks = (n: number) =>
	Array.from({ length: n }, (_, i) =>
		point({
			period: new Date(Date.UTC(2026, 7, 3 + 7 * i)).toISOString().slice(0, 10),
			depositedPayableKg: 100 * (i + 1),
			purchasedKg: 10 * i,
			purchasedAmount: 1000.5 * i,
			payoutAmount: 250,
			collectionAmount: 0
		})
	);

const axisLabels = (root: HTMLElement) =>
	[...root.querySelectorAll('.lc-axis.placement-bottom .lc-axis-tick-label')].map((t) =>
		t.textContent?.trim()
	);
const bars = (root: HTMLElement) => [...root.querySelectorAll<SVGRectElement>('.lc-bars-bar')];

// The tooltip layer lays one hover target per group over the chart. jsdom
// gives the chart no width, which can turn the targets' order around: tests
// hover the middle one of three.
async function hover(root: HTMLElement, index: number) {
	const targets = root.querySelectorAll('.lc-tooltip-rect');
	await fireEvent.pointerEnter(targets[index]);
	await fireEvent.pointerMove(targets[index]);
}

describe('report charts', () => {
	beforeAll(() => {
		globalThis.ResizeObserver ??= class {
			observe() {}
			unobserve() {}
			disconnect() {}
		} as never;
		// The tooltip fades in with the Web Animations API, which jsdom lacks.
		Element.prototype.animate ??= function () {
			return { cancel() {}, finished: Promise.resolve(), onfinish: null } as never;
		};
	});

	it('draws two rounded bars per group and writes every third label of twenty weeks', () => {
		const { container } = render(ActivityChart, { points: weeks(20), bucket: 'week' });
		const drawn = bars(container);
		expect(drawn).toHaveLength(40);
		expect(new Set(drawn.map((b) => b.getAttribute('fill')))).toEqual(
			new Set(['var(--chart-1)', 'var(--chart-2)'])
		);
		expect(drawn.every((b) => b.getAttribute('stroke-width') === '0')).toBe(true);
		expect(drawn.every((b) => b.getAttribute('corners') === '4,4,4,4')).toBe(true);
		const written = axisLabels(container).filter((l) => l);
		expect(written).toEqual(['3 Ağu', '24 Ağu', '14 Eyl', '5 Eki', '26 Eki', '16 Kas', '7 Ara']);
	});

	it('shows a hovered group’s values in kilograms and fades the others', async () => {
		const { container } = render(ActivityChart, { points: weeks(3), bucket: 'week' });
		await hover(container, 1);
		expect(screen.getByText('10 Ağu', { selector: '.lc-tooltip-header' })).toBeInTheDocument();
		expect(screen.getByText('200 kg')).toBeInTheDocument();
		expect(screen.getByText('10 kg')).toBeInTheDocument();
		const opacities = bars(container).map((b) => b.getAttribute('opacity'));
		expect(opacities.filter((o) => o === '1')).toHaveLength(2);
		expect(opacities.filter((o) => o === '0.5')).toHaveLength(4);
	});

	it('labels monthly groups with month and year and shows money in the tooltip', async () => {
		const months = ['2026-08-01', '2026-09-01', '2026-10-01'];
		const points = weeks(3).map((p, i) => ({ ...p, period: months[i] }));
		const { container } = render(MoneyChart, { points, bucket: 'month' });
		expect(bars(container)).toHaveLength(9);
		expect(new Set(bars(container).map((b) => b.getAttribute('fill')))).toEqual(
			new Set(['var(--chart-2)', 'var(--chart-3)', 'var(--chart-4)'])
		);
		expect(axisLabels(container)).toEqual(
			expect.arrayContaining(['Ağu 2026', 'Eyl 2026', 'Eki 2026'])
		);
		await hover(container, 1);
		expect(screen.getByText('Eyl 2026', { selector: '.lc-tooltip-header' })).toBeInTheDocument();
		expect(screen.getByText('1.000,50 ₺')).toBeInTheDocument();
		expect(screen.getByText('250 ₺')).toBeInTheDocument();
		expect(screen.getByText('0 ₺')).toBeInTheDocument();
	});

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
