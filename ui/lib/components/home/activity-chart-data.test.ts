import { describe, expect, it } from 'vitest';
import type { ActivityPoint } from '$lib/api';
import {
	activityRows,
	axisLabels,
	bucketLabel,
	compactNumber,
	hasActivity,
	labelStep
} from './activity-chart-data';

function point(period: string, fields: Partial<ActivityPoint> = {}): ActivityPoint {
	return {
		period,
		depositCount: 0,
		depositedGrossKg: 0,
		depositedPayableKg: 0,
		purchasedKg: 0,
		purchasedAmount: 0,
		payoutAmount: 0,
		collectionAmount: 0,
		...fields
	};
}

const weeks = (n: number) =>
	Array.from({ length: n }, (_, i) => {
		const day = new Date(Date.UTC(2026, 7, 3 + 7 * i)).toISOString().slice(0, 10);
		return point(day);
	});

describe('bucketLabel', () => {
	it.each([
		['2026-12-15', 'week', '15 Ara'],
		['2026-08-03', 'day', '3 Ağu'],
		['2026-12-01', 'month', 'Ara 2026'],
		['2027-01-01', 'month', 'Oca 2027']
	] as const)('labels %s by %s as %s', (period, bucket, label) => {
		expect(bucketLabel(period, bucket)).toBe(label);
	});
});

describe('activityRows', () => {
	it('keeps the order received and takes the payable and bought kilograms', () => {
		const rows = activityRows(
			[
				point('2026-08-10', { depositedGrossKg: 1000, depositedPayableKg: 1040, purchasedKg: 300 }),
				point('2026-08-03', { depositCount: 1, depositedPayableKg: 12.5 })
			],
			'week'
		);
		expect(rows).toEqual([
			{ period: '2026-08-10', label: '10 Ağu', deposited: 1040, purchased: 300 },
			{ period: '2026-08-03', label: '3 Ağu', deposited: 12.5, purchased: 0 }
		]);
	});
});

describe('hasActivity', () => {
	it.each([
		['no point', [], false],
		['only empty weeks', weeks(5), false],
		[
			'a deposit with no purchase',
			[point('2026-08-03'), point('2026-08-10', { depositCount: 1 })],
			true
		],
		['a purchase only', [point('2026-08-03', { purchasedKg: 0.5 })], true],
		['only money moving', [point('2026-08-03', { payoutAmount: 500, collectionAmount: 20 })], false]
	] as const)('%s → %s', (_, points, expected) => {
		expect(hasActivity(points)).toBe(expected);
	});
});

describe('axis labels', () => {
	it.each([
		[0, 1],
		[1, 1],
		[8, 1],
		[9, 2],
		[16, 2],
		[17, 3],
		[20, 3],
		[53, 7]
	])('%s groups write every %s-th label', (groups, step) => {
		expect(labelStep(groups)).toBe(step);
	});

	it('writes points 1, 4, 7 … of twenty weeks and leaves the others blank', () => {
		const rows = activityRows(weeks(20), 'week');
		const labels = axisLabels(rows);
		const written = rows.flatMap((r, i) => (labels.get(r.period) ? [i + 1] : []));
		expect(written).toEqual([1, 4, 7, 10, 13, 16, 19]);
		expect(labels.get(rows[0].period)).toBe('3 Ağu');
		expect(labels.get(rows[1].period)).toBe('');
	});

	it('writes every label of eight groups', () => {
		const rows = activityRows(weeks(8), 'week');
		expect([...axisLabels(rows).values()].every((l) => l !== '')).toBe(true);
	});
});

// Intl puts a no-break space before the unit.
describe('compactNumber', () => {
	it.each([
		[0, '0'],
		[950, '950'],
		[1500, '1,5\u00a0B'],
		[12_540, '12,5\u00a0B'],
		[3_000_000, '3\u00a0Mn']
	])('%s → %s', (value, text) => {
		expect(compactNumber(value)).toBe(text);
	});
});
