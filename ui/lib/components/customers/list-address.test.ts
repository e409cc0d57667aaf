import { describe, expect, it } from 'vitest';
import { changedAddress, customerListQuery, pageIndex } from './list-address';

describe('customer list address', () => {
	it.each([
		[null, 0],
		['1', 0],
		['3', 2],
		['0', 0],
		['-2', 0],
		['x', 0],
		['2.5', 0],
		['', 0]
	])('page %o is index %o', (value, index) => {
		expect(pageIndex(value)).toBe(index);
	});

	it('defaults the sort and passes unknown sorts on', () => {
		expect(customerListQuery(new URLSearchParams(''))).toEqual({
			q: '',
			sort: 'lastName',
			page: 0,
			size: 25
		});
		expect(customerListQuery(new URLSearchParams('q=ali&sort=phone&page=2'))).toEqual({
			q: 'ali',
			sort: 'phone',
			page: 1,
			size: 25
		});
	});

	it('sets and removes keys, and a new search or sort drops the page', () => {
		const url = new URL('http://app/customers?q=ali&page=3&new=1');
		expect(changedAddress(url, { new: null })).toBe('/customers?q=ali&page=3');
		expect(changedAddress(url, { page: 4 })).toBe('/customers?q=ali&page=4&new=1');
		expect(changedAddress(url, { q: 'veli' })).toBe('/customers?q=veli&new=1');
		expect(changedAddress(url, { q: '' })).toBe('/customers?new=1');
		expect(changedAddress(url, { sort: 'firstName' })).toBe(
			'/customers?q=ali&new=1&sort=firstName'
		);
		expect(changedAddress(url, { page: null })).toBe('/customers?q=ali&new=1');
	});
});
