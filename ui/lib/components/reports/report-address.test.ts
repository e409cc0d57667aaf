import { describe, expect, it } from 'vitest';
import {
	autoBucket,
	bucketAddress,
	metricAddress,
	periodAddress,
	rangeLength,
	reportSelection
} from './report-address';

const select = (query: string, today: string) => reportSelection(new URLSearchParams(query), today);

describe('reportSelection', () => {
	it.each([
		// query, today, period, from, to, bucket
		['', '2026-12-15', 'season', '2026-08-01', '2026-12-15', 'week'],
		['range=season', '2026-08-01', 'season', '2026-08-01', '2026-08-01', 'day'],
		['range=month', '2026-03-20', 'month', '2026-03-01', '2026-03-20', 'day'],
		['range=week', '2026-12-16', 'week', '2026-12-14', '2026-12-16', 'day'],
		['range=last-season', '2026-03-20', 'last-season', '2024-08-01', '2025-07-31', 'month'],
		['range=last-season', '2024-09-01', 'last-season', '2023-08-01', '2024-07-31', 'month'],
		['range=all', '2026-12-15', 'all', '2023-12-16', '2026-12-15', 'month'],
		['range=custom&from=2026-01-01', '2026-12-15', 'season', '2026-08-01', '2026-12-15', 'week'],
		// Not on offer: the selector shows this season, so the figures cover it too.
		['range=today', '2026-12-15', 'season', '2026-08-01', '2026-12-15', 'week'],
		['range=yesterday', '2026-12-15', 'season', '2026-08-01', '2026-12-15', 'week']
	])('%s on %s covers %s: %s – %s by %s', (query, today, period, from, to, bucket) => {
		expect(select(query, today)).toMatchObject({ period, from, to, bucket, bucketChosen: false });
	});

	it('sends a chosen bucket as asked, even one the server may refuse', () => {
		expect(select('range=all&bucket=day', '2026-12-15')).toMatchObject({
			from: '2023-12-16',
			bucket: 'day',
			bucketChosen: true
		});
		expect(select('bucket=month', '2026-12-15')).toMatchObject({ bucket: 'month' });
	});

	it.each(['year', 'DAY', ''])('takes bucket=%s as automatic', (bucket) => {
		expect(select(`bucket=${bucket}`, '2026-12-15')).toMatchObject({
			bucket: 'week',
			bucketChosen: false
		});
	});

	it.each([
		['', 'purchased_kg'],
		['metric=best', 'purchased_kg'],
		['metric=purchased_amount', 'purchased_amount'],
		['metric=deposited_kg', 'deposited_kg'],
		['metric=payable', 'payable'],
		['metric=receivable', 'receivable']
	])('reads %s as the measure %s', (query, metric) => {
		expect(select(query, '2026-12-15').metric).toBe(metric);
	});
});

describe('autoBucket', () => {
	it.each([
		['2026-03-01', '2026-03-01', 0, 'day'],
		['2026-03-01', '2026-04-01', 31, 'day'],
		['2026-03-01', '2026-04-02', 32, 'week'],
		['2026-01-01', '2026-07-20', 200, 'week'],
		['2026-01-01', '2026-07-21', 201, 'month'],
		// Clock changes do not count: days are UTC midnights.
		['2026-03-28', '2026-03-30', 2, 'day']
	])('%s – %s spans %i days: %s', (from, to, days, bucket) => {
		expect(rangeLength(from, to)).toBe(days);
		expect(autoBucket(from, to)).toBe(bucket);
	});
});

describe('report addresses', () => {
	const url = new URL('http://app/reports?range=month&bucket=day&metric=payable');

	it('drops the bucket with a new period, and the range for the season', () => {
		expect(periodAddress(url, 'all')).toBe('/reports?range=all&metric=payable');
		expect(periodAddress(url, 'season')).toBe('/reports?metric=payable');
	});

	it('sets the bucket and the measure, keeping the rest', () => {
		expect(bucketAddress(url, 'week')).toBe('/reports?range=month&bucket=week&metric=payable');
		expect(metricAddress(url, 'receivable')).toBe(
			'/reports?range=month&bucket=day&metric=receivable'
		);
	});
});
