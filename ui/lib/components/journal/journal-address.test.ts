import { describe, expect, it } from 'vitest';
import {
	boundChanges,
	journalAddress,
	journalFilters,
	journalQuery,
	pageChange,
	presetChanges,
	shownPreset
} from './journal-address';

// A Wednesday in the 2026/27 season.
const TODAY = '2026-12-16';
const filters = (query: string) => journalFilters(new URLSearchParams(query), TODAY);

describe('journal filters from the address', () => {
	it.each([
		['', 'season', { from: '2026-08-01', to: TODAY }],
		['range=', 'season', { from: '2026-08-01', to: TODAY }],
		['range=today', 'today', { from: TODAY, to: TODAY }],
		['range=week', 'week', { from: '2026-12-14', to: TODAY }],
		['range=month', 'month', { from: '2026-12-01', to: TODAY }],
		['range=last-season', 'last-season', { from: '2025-08-01', to: '2026-07-31' }],
		['range=all', 'all', { from: null, to: null }],
		['range=custom', 'custom', { from: null, to: null }],
		['range=custom&from=2026-09-01', 'custom', { from: '2026-09-01', to: null }],
		[
			'range=custom&from=2026-09-01&to=2026-10-01',
			'custom',
			{ from: '2026-09-01', to: '2026-10-01' }
		],
		['range=custom&from=yesterday&to=2026-10-01', 'custom', { from: null, to: '2026-10-01' }],
		// The custom days count only for the custom range.
		['range=month&from=2026-09-01', 'month', { from: '2026-12-01', to: TODAY }],
		['from=2026-09-01&to=2026-10-01', 'season', { from: '2026-08-01', to: TODAY }],
		['range=decade', 'decade', { from: null, to: null }]
	])('%o is %s over %o', (query, preset, range) => {
		expect(filters(query)).toMatchObject({ preset, range });
	});

	it.each([
		['', null],
		['type=sale', 'sale'],
		['type=collection', 'collection'],
		['type=invoice', null],
		['type=Sale', null],
		['type=', null]
	])('type in %o is %o', (query, type) => {
		expect(filters(query).type).toBe(type);
	});

	it.each([
		['', 0],
		['page=2', 1],
		['page=0', 0],
		['page=-3', 0],
		['page=abc', 0]
	])('page in %o is index %o', (query, page) => {
		expect(filters(query).page).toBe(page);
	});

	it('asks for 50 a page with only the keys that have a value', () => {
		expect(journalQuery(filters('customer=c9&type=payout&page=3'), 2)).toEqual({
			from: '2026-08-01',
			to: TODAY,
			type: 'payout',
			counterpartyId: 'c9',
			page: 2,
			size: 50
		});
		expect(journalQuery(filters('range=all&customer='))).toEqual({
			from: null,
			to: null,
			type: null,
			counterpartyId: null,
			page: 0,
			size: 50
		});
	});

	it.each([
		['season', 'season'],
		['custom', 'custom'],
		['decade', 'all']
	])('the select shows %s as %s', (preset, shown) => {
		expect(shownPreset(preset)).toBe(shown);
	});
});

describe('journal address changes', () => {
	const url = new URL('http://app/transactions?range=custom&from=2026-09-01&type=sale&page=3');

	it.each([
		[{ type: 'deposit' }, '/transactions?range=custom&from=2026-09-01&type=deposit'],
		[{ type: null }, '/transactions?range=custom&from=2026-09-01'],
		[{ customer: 'c1' }, '/transactions?range=custom&from=2026-09-01&type=sale&customer=c1'],
		[pageChange(4), '/transactions?range=custom&from=2026-09-01&type=sale&page=4'],
		[pageChange(1), '/transactions?range=custom&from=2026-09-01&type=sale'],
		[presetChanges('season', { from: '2026-09-01', to: null }, TODAY), '/transactions?type=sale'],
		[
			presetChanges('month', { from: '2026-09-01', to: null }, TODAY),
			'/transactions?range=month&type=sale'
		]
	])('%o gives %s', (changes, address) => {
		expect(journalAddress(url, changes)).toBe(address);
	});

	it.each([
		[
			{ from: '2026-12-01', to: TODAY },
			{ range: 'custom', from: '2026-12-01', to: TODAY }
		],
		[
			{ from: null, to: null },
			{ range: 'custom', from: TODAY, to: TODAY }
		],
		[
			{ from: '2025-08-01', to: '2026-07-31' },
			{ range: 'custom', from: '2025-08-01', to: '2026-07-31' }
		]
	])('choosing the custom range over %o writes %o', (range, changes) => {
		expect(presetChanges('custom', range, TODAY)).toEqual(changes);
	});

	it.each([
		// Moving one picker writes only its own bound, even when the other shows today.
		[{ from: '2026-10-01', to: TODAY }, { from: null, to: null }, { from: '2026-10-01' }],
		[{ from: TODAY, to: '2026-12-20' }, { from: null, to: null }, { to: '2026-12-20' }],
		[
			{ from: '2026-09-02', to: '2026-10-01' },
			{ from: '2026-09-01', to: '2026-10-01' },
			{ from: '2026-09-02' }
		],
		[{ from: '2026-09-01', to: '2026-10-01' }, { from: '2026-09-01', to: '2026-10-01' }, {}]
	])('pickers at %o over %o write %o', (next, range, changes) => {
		expect(boundChanges(next, range, TODAY)).toEqual(changes);
	});
});
