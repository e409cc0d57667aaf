import { describe, expect, it } from 'vitest';
import { line } from './fixtures';
import { filterLines } from './name-filter';

const names = [
	'Çelik Gıda',
	'Ali Işık',
	'İsmail Yılmaz',
	'Bekir Dede',
	'Ayşe Kaya',
	'Mehmet Öz',
	'Irmak Tarım',
	'Hasan Çınar',
	'Zeki Su',
	'Fatma Şen',
	'Oya Tan',
	'Emine Akçay'
];
const all = names.map((name, i) => line(`c${i + 1}`, name, 100));
const ranksFor = (filter: string) => filterLines(all, filter).map((r) => r.rank);

describe('filterLines', () => {
	it.each([
		['', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]],
		['   ', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]],
		// "ç" finds the "Ç" at a name's start as well as inside one.
		['ç', [1, 8, 12]],
		['  ÇEL ', [1]],
		// Turkish rules: "İ" lowers to "i", "I" to "ı".
		['i', [1, 2, 3, 4, 9, 12]],
		['ism', [3]],
		['ı', [1, 2, 3, 7, 8]],
		['IRMAK', [7]],
		['yok böyle', []]
	])('%o keeps ranks %o', (filter, ranks) => {
		expect(ranksFor(filter)).toEqual(ranks);
	});

	it('keeps the ranks of the unfiltered list', () => {
		const ranked = filterLines(
			[
				line('a', 'Ahmet', 1),
				line('b', 'Burak', 1),
				line('c', 'Cem Kara', 1),
				line('d', 'Kara Ali', 1)
			],
			'kara'
		);
		expect(ranked.map((r) => [r.rank, r.line.counterpartyId])).toEqual([
			[3, 'c'],
			[4, 'd']
		]);
	});
});
