import { describe, expect, it } from 'vitest';
import { addressWith, pageIndex } from './list-address';

describe('list address', () => {
	it.each([
		[null, 0],
		['1', 0],
		['2', 1],
		['0', 0],
		['-3', 0],
		['abc', 0],
		['2.5', 0],
		[' ', 0],
		['', 0]
	])('page %o is index %o', (value, index) => {
		expect(pageIndex(value)).toBe(index);
	});

	const url = new URL('http://app/transactions?type=sale&page=3&customer=c1');
	it.each([
		[{ type: 'deposit' }, {}, '/transactions?type=deposit&page=3&customer=c1'],
		[{ type: null }, {}, '/transactions?page=3&customer=c1'],
		[{ customer: '' }, {}, '/transactions?type=sale&page=3'],
		[{ customer: undefined }, {}, '/transactions?type=sale&page=3'],
		[{ type: 'deposit' }, { dropPage: true }, '/transactions?type=deposit&customer=c1'],
		[{ page: 4 }, { dropPage: true }, '/transactions?type=sale&customer=c1&page=4'],
		[{ page: null }, { dropPage: true }, '/transactions?type=sale&customer=c1'],
		[
			{ range: 'custom', from: '2026-01-01' },
			{},
			'/transactions?type=sale&page=3&customer=c1&range=custom&from=2026-01-01'
		]
	])('%o (%o) gives %s', (changes, options, address) => {
		expect(addressWith(url, changes, options)).toBe(address);
	});
});
