import { describe, expect, it } from 'vitest';
import { deletionConfirmed } from './deletion';

describe('deletionConfirmed', () => {
	it.each([
		['SİL', true],
		['sil', true],
		['  Sil ', true],
		['sİl', true],
		['SIL', false], // dotless capital I
		['sıl', false],
		['SİLİN', false],
		['', false]
	])('%s → %s', (typed, ok) => {
		expect(deletionConfirmed(typed)).toBe(ok);
	});
});
