import { describe, expect, it } from 'vitest';
import { balanceView, moneyView, netText, nutProduct, viewKindOf } from './balance-views';
import { line, nutProductEntry, product, sheet } from './fixtures';

const tombul = nutProductEntry('p1', 'Tombul');
const sivri = nutProductEntry('p2', 'Sivri');
const levant = nutProductEntry('p3', 'Levant');

describe('viewKindOf', () => {
	it.each([
		['hazelnut', 'hazelnut'],
		[null, 'money'],
		['', 'money'],
		['money', 'money'],
		['Hazelnut', 'money']
	] as const)('%o → %s', (value, kind) => {
		expect(viewKindOf(value)).toBe(kind);
	});
});

describe('nutProduct', () => {
	const s = sheet({ hazelnuts: [tombul, sivri, levant] });
	it.each([
		['the chosen product', 'p3', [product('p2', 'Sivri')], 'p3'],
		[
			'the default product when none is chosen',
			null,
			[product('p1', 'Tombul', null), product('p2', 'Sivri')],
			'p2'
		],
		['the first product without products known', null, [], 'p1'],
		['the first when the chosen one is not in the sheet', 'gone', [product('p2', 'Sivri')], 'p1'],
		['the first when the default one is not in the sheet', null, [product('p9', 'Yeni')], 'p1']
	])('shows %s', (_, chosen, products, expected) => {
		expect(nutProduct(s, chosen, products)?.productId).toBe(expected);
	});

	it('has no nut view without products in the sheet', () => {
		expect(nutProduct(sheet(), 'p1', [product('p1', 'Tombul')])).toBeNull();
		expect(balanceView(sheet(), 'hazelnut', null, [])).toBeNull();
		expect(balanceView(sheet(), 'money', null, [])?.title).toBe('Para');
	});
});

describe('views', () => {
	it('takes the money sides with their titles and the net to the cent', () => {
		const view = moneyView(
			sheet({
				money: {
					receivable: [line('c1', 'Ali', 0.1)],
					payable: [line('c2', 'Veli', 0.3)],
					totalReceivable: 0.1,
					totalPayable: 0.3
				}
			})
		);
		expect(view).toMatchObject({
			title: 'Para',
			unit: '₺',
			receivable: { title: 'Alacaklarımız', subtitle: 'Bize borçlu olanlar', total: 0.1 },
			payable: { title: 'Borçlarımız', subtitle: 'Bizim borçlu olduğumuz', total: 0.3 },
			net: -0.2
		});
	});

	it('takes a product with its stock for the nut view', () => {
		const s = sheet({
			hazelnuts: [
				nutProductEntry('p1', 'Tombul', {
					receivable: [line('c1', 'Ali', 200)],
					totalReceivableKg: 200,
					totalPayableKg: 3000,
					stockKg: 5000
				})
			]
		});
		expect(balanceView(s, 'hazelnut', null, [])).toMatchObject({
			kind: 'hazelnut',
			title: 'Tombul',
			unit: 'kg',
			receivable: { title: 'Fındık alacağımız', subtitle: 'Getirdiğinden fazlasını aldıklarımız' },
			payable: { title: 'Fındık borcumuz', subtitle: 'Emanette tuttuğumuz fındık' },
			net: -2800,
			stockKg: 5000,
			productName: 'Tombul'
		});
	});
});

describe('netText', () => {
	it.each([
		[0.01, 'Net alacaklıyız'],
		[-7500, 'Net borçluyuz'],
		[0, 'Borç ve alacak denk']
	])('%d → %s', (net, text) => {
		expect(netText(net)).toBe(text);
	});
});
