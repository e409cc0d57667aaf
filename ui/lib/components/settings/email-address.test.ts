import { describe, expect, it } from 'vitest';
import { isEmailAddress } from './email-address';

describe('isEmailAddress', () => {
	it.each([
		['ayse@ledgora.test', true],
		['a@b.c', true],
		['ayse.yilmaz+fatura@posta.example.com.tr', true],
		['ayse@ledgora', false],
		['@ledgora.test', false],
		['ayse@.test', false],
		['ayse@@ledgora.test', false],
		['ayşe yilmaz@ledgora.test', false],
		['ayse@ledgora.', false],
		['', false]
	])('%s → %s', (text, ok) => {
		expect(isEmailAddress(text)).toBe(ok);
	});
});
