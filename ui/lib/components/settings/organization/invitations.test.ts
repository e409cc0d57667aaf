import { describe, expect, it } from 'vitest';
import { checkInvite, invitedText, splitAddresses } from './invitations';

describe('invitations', () => {
	it('splits at runs of blanks, commas and semicolons', () => {
		expect(splitAddresses(' a@x.tr, b@x.tr;c@x.tr \n ,; d@x.tr ')).toEqual([
			'a@x.tr',
			'b@x.tr',
			'c@x.tr',
			'd@x.tr'
		]);
		expect(splitAddresses(' ,; ')).toEqual([]);
	});

	it.each([
		{ text: '  ,  ', remaining: null, error: 'En az bir e-posta adresi yazın.' },
		{ text: 'a@x.tr b c@x', remaining: null, error: '“b” geçerli bir e-posta adresi değil.' },
		{ text: 'a@x.tr, b@x.tr', remaining: 1, error: 'İşletmede 1 kişilik yer kaldı.' },
		{ text: 'a@x.tr', remaining: 0, error: 'İşletmede 0 kişilik yer kaldı.' },
		// A bad address is named before the seats are counted.
		{ text: 'a@x.tr;yanlış', remaining: 1, error: '“yanlış” geçerli bir e-posta adresi değil.' }
	])('refuses $text (seats $remaining)', ({ text, remaining, error }) => {
		expect(checkInvite(text, remaining)).toEqual({ addresses: null, error });
	});

	it('passes the addresses when they fit', () => {
		expect(checkInvite('a@x.tr;b@x.tr', 2)).toEqual({
			addresses: ['a@x.tr', 'b@x.tr'],
			error: null
		});
		expect(checkInvite('a@x.tr b@x.tr c@x.tr', null)).toMatchObject({ error: null });
	});

	it('announces one address by name and several by count', () => {
		expect(invitedText(['a@x.tr'])).toBe('a@x.tr davet edildi.');
		expect(invitedText(['a@x.tr', 'b@x.tr', 'c@x.tr'])).toBe('3 kişi davet edildi.');
	});
});
