import { render } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { weeks } from '$lib/components/analytics/fixtures';
import ActivityChart from './activity-chart.svelte';

useChartLayout();

describe('ActivityChart', () => {
	it('holds the chart’s place until its code is there, then shows one group per week', async () => {
		const points = weeks(3, (i) => ({ depositedPayableKg: 100 * (i + 1), purchasedKg: 10 }));
		const { container } = render(ActivityChart, { kind: 'activity', points, bucket: 'week' });
		expect(container.querySelector('[data-slot="skeleton"]')).not.toBeNull();
		expect(container.querySelector('[data-slot="activity-chart"]')).toBeNull();

		// The chart library's first import is slow under test.
		await vi.waitFor(
			() => expect(container.querySelector('[data-slot="activity-chart"]')).not.toBeNull(),
			{ timeout: 15_000 }
		);
		expect(
			container.querySelector('[data-slot="activity-chart"]')?.getAttribute('data-groups')
		).toBe('3');
		expect(container.querySelector('[data-slot="skeleton"]')).toBeNull();
	}, 20_000);
});
