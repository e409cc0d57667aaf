import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import { useChartLayout } from '$lib/components/analytics/chart-layout';
import { weeks } from '$lib/components/analytics/fixtures';
import ActivityChart from './activity-chart.svelte';

useChartLayout();

describe('ActivityChart', () => {
	it('holds the chart’s place until its code is there, then shows every week with its figures', async () => {
		const points = weeks(3, (i) => ({ depositedPayableKg: 100 * (i + 1), purchasedKg: 10 }));
		const { container } = render(ActivityChart, { kind: 'activity', points, bucket: 'week' });
		expect(container.querySelector('[data-slot="skeleton"]')).not.toBeNull();
		expect(container.querySelector('[data-slot="activity-chart"]')).toBeNull();

		const chart = await screen.findByRole('img', {}, { timeout: 10_000 });
		expect(container.querySelector('[data-slot="skeleton"]')).toBeNull();
		expect(container.querySelectorAll('[data-slot="bar-group"]')).toHaveLength(3);
		expect(chart).toHaveAccessibleName(
			'3 Ağu: Gelen (esas kg) 100 kg, Alınan (kg) 10 kg; ' +
				'10 Ağu: Gelen (esas kg) 200 kg, Alınan (kg) 10 kg; ' +
				'17 Ağu: Gelen (esas kg) 300 kg, Alınan (kg) 10 kg'
		);
	}, 15_000);
});
