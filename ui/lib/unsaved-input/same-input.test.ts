import { describe, expect, it } from 'vitest';
import { inputSnapshot, sameInput } from './same-input';

const ali = { id: 'c1', displayName: 'Ali Kaya', balance: 10 };

describe('same input', () => {
	it.each([
		{
			what: 'equal texts and numbers',
			a: { kg: 12.5, note: 'a' },
			b: { kg: 12.5, note: 'a' },
			same: true
		},
		{ what: 'a typed text', a: { note: '' }, b: { note: 'a' }, same: false },
		{ what: 'a number typed and cleared again', a: { kg: null }, b: { kg: null }, same: true },
		{ what: 'a number against none', a: { kg: null }, b: { kg: 0 }, same: false },
		{
			what: 'a fresher copy of the same customer',
			a: { buyer: ali },
			b: { buyer: { ...ali, balance: 99 } },
			same: true
		},
		{
			what: 'another customer',
			a: { buyer: ali },
			b: { buyer: { ...ali, id: 'c2' } },
			same: false
		},
		{ what: 'a customer against none', a: { buyer: ali }, b: { buyer: null }, same: false },
		{ what: 'absent and undefined', a: { note: undefined }, b: {}, same: true }
	])('$what: $same', ({ a, b, same }) => {
		expect(sameInput(a, b)).toBe(same);
	});

	it('keeps a snapshot apart from later edits', () => {
		const values = { note: '', buyer: ali };
		const opened = inputSnapshot(values);
		values.note = 'Islak';
		expect(sameInput(values, opened)).toBe(false);
		values.note = '';
		expect(sameInput(values, opened)).toBe(true);
	});
});
