import { describe, expect, it } from 'vitest';
import type { StatementLine } from '$lib/ledger';
import { cellText, statementColumns, type ColumnId } from './statement-columns';

const line = (type: StatementLine['type'], extra: Partial<StatementLine> = {}): StatementLine => ({
	id: 'l1',
	type,
	entryDate: '2025-12-15',
	runningBalance: 0,
	...extra
});

const deposit = line('deposit', {
	grossWeightKg: 1000,
	yieldRate: 52,
	yieldAdjustmentKg: 40,
	payableWeightKg: 1040,
	weightDeltaKg: 1040,
	runningDepositKg: 1040
});
const sale = line('sale', {
	grossWeightKg: 500,
	payableWeightKg: 500,
	unitPrice: 145,
	amount: 72500,
	weightDeltaKg: 0,
	balanceDelta: -72500,
	runningBalance: -72500
});
const payout = line('payout', { amount: 1500, balanceDelta: -1500, runningBalance: -1500 });
const purchase = line('purchase', {
	payableWeightKg: 300,
	unitPrice: 140,
	amount: 42000,
	weightDeltaKg: -300,
	balanceDelta: 42000,
	runningDepositKg: -50
});

describe('statement columns', () => {
	it.each([
		['all', ['Tarih', 'İşlem', 'Fındık', 'Emanet', 'Tutar', 'Bakiye']],
		['deposit', ['Tarih', 'Kilo', 'Randıman', 'R. farkı', 'Esas kilo', 'Emanet']],
		['purchase', ['Tarih', 'Kilo (esas)', 'Fiyat', 'Tutar', 'Emanet', 'Bakiye']],
		['sale', ['Tarih', 'Kilo', 'Randıman', 'Esas kilo', 'Fiyat', 'Tutar', 'Bakiye', 'Fatura']],
		['payout', ['Tarih', 'Tutar', 'Bakiye']],
		['collection', ['Tarih', 'Tutar', 'Bakiye']]
	] as const)('%s', (tab, middle) => {
		expect(statementColumns(tab).map((c) => c.header)).toEqual([...middle, 'Fiş no', 'Not', '']);
	});
});

describe('columns of a narrow table', () => {
	// What gives way so that the figures, the voucher of a sale and the menu stay in view.
	it.each([
		['all', ['voucher', 'notes']],
		['deposit', ['voucher', 'notes']],
		['purchase', ['voucher', 'notes']],
		['sale', ['gross', 'yield', 'price']],
		['payout', ['voucher', 'notes']]
	] as const)('%s leaves out %j', (tab, left) => {
		expect(
			statementColumns(tab)
				.filter((c) => c.wideOnly)
				.map((c) => c.id)
		).toEqual(left);
	});
});

describe('"Hesap özeti" cells', () => {
	const cells = (l: StatementLine) =>
		(['nut', 'custody', 'amount'] as ColumnId[]).map((id) => cellText(id, l, 'all'));

	it.each([
		[
			'a deposit shows the custody it adds',
			deposit,
			[
				{ text: '+1.040 kg', muted: false },
				{ text: '1.040 kg', muted: false },
				{ text: '—', muted: true }
			]
		],
		[
			'a purchase takes from custody, even below 0',
			purchase,
			[
				{ text: '−300 kg', muted: false },
				{ text: '−50 kg', muted: false },
				{ text: '42.000 ₺', muted: false }
			]
		],
		[
			'a sale shows its payable unsigned',
			sale,
			[
				{ text: '500 kg', muted: false },
				{ text: '', muted: false },
				{ text: '72.500 ₺', muted: false }
			]
		],
		[
			'a payout has no nuts',
			payout,
			[
				{ text: '—', muted: true },
				{ text: '', muted: false },
				{ text: '1.500 ₺', muted: false }
			]
		],
		[
			'an amount that does not move the balance is muted',
			line('payout', { amount: 100, balanceDelta: 0 }),
			[
				{ text: '—', muted: true },
				{ text: '', muted: false },
				{ text: '100 ₺', muted: true }
			]
		]
	])('%s', (_, l, expected) => {
		expect(cells(l)).toEqual(expected);
	});
});

describe('"Emanet" cells', () => {
	const buyerSale = { ...sale, runningDepositKg: 0 };
	it.each([
		['a grower’s custody', 'person', deposit, '1.040 kg'],
		['a grower who owes nuts, with the minus of every signed figure', 'person', purchase, '−50 kg'],
		['a grower’s empty custody', 'person', { ...deposit, runningDepositKg: 0 }, '0 kg'],
		['a grower’s line without custody', 'person', payout, ''],
		['a buyer, who keeps nothing with us', 'company', buyerSale, ''],
		['a buyer, on its sales tab', 'company', { ...buyerSale, runningDepositKg: 12 }, '']
	] as const)('%s', (_, owner, l, expected) => {
		for (const tab of ['all', 'deposit', 'purchase'] as const) {
			expect(cellText('custody', l, tab, owner)).toEqual({ text: expected, muted: false });
		}
	});
});

describe('kind tab cells', () => {
	it.each([
		['date', deposit, '15.12.2025'],
		['gross', deposit, '1.000 kg'],
		['yield', deposit, '52'],
		['adjustment', deposit, '+40'],
		['payable', deposit, '1.040 kg'],
		['yield', sale, '—'],
		['adjustment', sale, '—'],
		['price', sale, '145,00 ₺/kg'],
		['amount', sale, '72.500 ₺'],
		['voucher', sale, ''],
		['voucher', line('sale', { voucherNo: '12' }), '12']
	] as const)('%s of a %s line is "%s"', (id, l, text) => {
		expect(cellText(id, l, l.type === 'deposit' ? 'deposit' : 'sale').text).toBe(text);
	});
});
