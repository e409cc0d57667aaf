import { describe, expect, it } from 'vitest';
import { initials, initialsOf, joinName, toTurkishLower } from './names';

describe('initials', () => {
	it.each([
		[['ali', 'İnce'], 'Aİ'],
		[['  ', 'veli'], 'V'],
		[['ismail', 'ırmak'], 'İI'],
		[['çağrı', 'öztürk', 'şahin'], 'ÇÖ'],
		[[null, undefined, 'ayşe'], 'A'],
		[[], ''],
		[['  ali  '], 'A']
	])('%o → %o', (parts, expected) => {
		expect(initials(...parts)).toBe(expected);
	});

	it.each([
		['Ali İnce', 'Aİ'],
		['  ismail\t  yılmaz  kaya ', 'İY'],
		['ışık', 'I'],
		['', ''],
		[null, '']
	])('initialsOf(%o) → %o', (name, expected) => {
		expect(initialsOf(name)).toBe(expected);
	});
});

describe('joinName', () => {
	it.each([
		['Ali', 'İnce', 'Ali İnce'],
		['Ali', null, 'Ali'],
		['', 'İnce', 'İnce'],
		[' Ali ', '  ', 'Ali'],
		[null, undefined, '']
	])('%o + %o → %o', (first, last, expected) => {
		expect(joinName(first, last)).toBe(expected);
	});
});

describe('toTurkishLower', () => {
	it('follows Turkish dotted and dotless i', () => {
		expect(toTurkishLower('IĞDIR İZMİR')).toBe('ığdır izmir');
		expect(toTurkishLower('ÇAĞRI ÖZ ŞÜKRÜ')).toBe('çağrı öz şükrü');
	});
});
