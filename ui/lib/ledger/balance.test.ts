import { describe, expect, it } from 'vitest';
import { balanceAmountOrMissing, balanceDisplay, balanceState } from './balance';

describe('balance state and display', () => {
	it.each([
		[-1250.5, 'receivable', 'Alacağımız', 'Müşterinin bize borcu var', '1.250,50 ₺'],
		[300, 'payable', 'Borcumuz', 'Müşteriye borcumuz var', '300 ₺'],
		[0.01, 'payable', 'Borcumuz', 'Müşteriye borcumuz var', '0,01 ₺'],
		[0, 'settled', 'Hesap kapalı', 'Borç alacak yok', null],
		[null, 'settled', 'Hesap kapalı', 'Borç alacak yok', null],
		[undefined, 'settled', 'Hesap kapalı', 'Borç alacak yok', null]
	] as const)('%o is %s', (balance, state, short, long, amount) => {
		expect(balanceState(balance)).toBe(state);
		expect(balanceDisplay(balance)).toEqual({ state, short, long, amount });
	});

	it('never shows a minus: the state carries the direction', () => {
		expect(balanceDisplay(-42).amount).toBe('42 ₺');
	});

	it('writes the dash under a settled balance in the full form', () => {
		expect(balanceAmountOrMissing(0)).toBe('—');
		expect(balanceAmountOrMissing(-300)).toBe('300 ₺');
	});
});
