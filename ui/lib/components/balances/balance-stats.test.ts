import { describe, expect, it } from 'vitest';
import { balanceStatCells } from './balance-stats';
import { moneyView, nutView } from './balance-views';
import { lines, nutProductEntry, sheet } from './fixtures';

describe('balanceStatCells', () => {
	it('gives both money sides and the absolute net', () => {
		const view = moneyView(
			sheet({
				money: {
					receivable: lines('r', 2),
					payable: lines('p', 3),
					totalReceivable: 12500,
					totalPayable: 20000
				}
			})
		);
		expect(balanceStatCells(view)).toEqual([
			{ label: 'Alacaklarımız', value: '12.500 ₺', hint: '2 hesap' },
			{ label: 'Borçlarımız', value: '20.000 ₺', hint: '3 hesap' },
			{ label: 'Net borçluyuz', value: '7.500 ₺' }
		]);
	});

	it('adds the stock first and our own nuts last in a nut view', () => {
		const view = nutView(
			nutProductEntry('p1', 'Tombul', {
				receivable: lines('r', 1),
				payable: lines('p', 4),
				totalReceivableKg: 200,
				totalPayableKg: 3000,
				stockKg: 5000
			})
		);
		expect(balanceStatCells(view)).toEqual([
			{ label: 'Depodaki fındık', value: '5.000 kg', hint: 'Gelen − satılan', alert: false },
			{ label: 'Fındık alacağımız', value: '200 kg', hint: '1 hesap' },
			{ label: 'Fındık borcumuz', value: '3.000 kg', hint: '4 hesap' },
			{ label: 'Net borçluyuz', value: '2.800 kg' },
			{ label: 'Bizim fındığımız', value: '2.200 kg', hint: 'Depo − emanet + fındık alacağı' }
		]);
	});

	it.each([
		[-120, true, '-120 kg'],
		[0, false, '0 kg'],
		[0.5, false, '0,5 kg']
	])('stock %d kg is alerted: %s', (stockKg, alert, value) => {
		const [stock] = balanceStatCells(nutView(nutProductEntry('p1', 'Tombul', { stockKg })));
		expect(stock).toMatchObject({ label: 'Depodaki fındık', value, alert });
	});

	it('says balanced with a zero net', () => {
		const cells = balanceStatCells(
			moneyView(
				sheet({ money: { receivable: [], payable: [], totalReceivable: 10.1, totalPayable: 10.1 } })
			)
		);
		expect(cells[2]).toEqual({ label: 'Borç ve alacak denk', value: '0 ₺' });
	});
});
