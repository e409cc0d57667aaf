// The two views of the balance sheet: open money balances, and one product's
// nuts owed to us and held for others.
import type { BalanceSheet, BalanceSheetLine, BalanceSheetProduct, Product } from '$lib/api';
import { roundToCents } from '$lib/format';
import { defaultProduct } from '$lib/products';

export type ViewKind = 'money' | 'hazelnut';

export interface BalanceSide {
	title: string;
	subtitle: string;
	lines: readonly BalanceSheetLine[];
	total: number;
}

export interface BalanceView {
	kind: ViewKind;
	/** "Para" or the product's name. */
	title: string;
	unit: '₺' | 'kg';
	receivable: BalanceSide;
	payable: BalanceSide;
	/** Receivable total minus payable total, to the cent. */
	net: number;
	/** Nut views only. */
	productId: string | null;
	productName: string | null;
	stockKg: number | null;
}

/** The address key `view`: "hazelnut" for nuts, anything else money. */
export function viewKindOf(value: string | null | undefined): ViewKind {
	return value === 'hazelnut' ? 'hazelnut' : 'money';
}

export function moneyView(sheet: BalanceSheet): BalanceView {
	const { money } = sheet;
	return {
		kind: 'money',
		title: 'Para',
		unit: '₺',
		receivable: {
			title: 'Alacaklarımız',
			subtitle: 'Bize borçlu olanlar',
			lines: money.receivable,
			total: money.totalReceivable
		},
		payable: {
			title: 'Borçlarımız',
			subtitle: 'Bizim borçlu olduğumuz',
			lines: money.payable,
			total: money.totalPayable
		},
		net: roundToCents(money.totalReceivable - money.totalPayable),
		productId: null,
		productName: null,
		stockKg: null
	};
}

/**
 * The product the nut view shows: the chosen one, else the default product,
 * else the first; an id the sheet does not list falls back to its first
 * product. Null when the sheet lists no product.
 */
export function nutProduct(
	sheet: BalanceSheet,
	chosenId: string | null,
	products: readonly Product[]
): BalanceSheetProduct | null {
	const id = chosenId ?? defaultProduct(products)?.id ?? null;
	return sheet.hazelnuts.find((p) => p.productId === id) ?? sheet.hazelnuts[0] ?? null;
}

export function nutView(product: BalanceSheetProduct): BalanceView {
	return {
		kind: 'hazelnut',
		title: product.productName,
		unit: 'kg',
		receivable: {
			title: 'Fındık alacağımız',
			subtitle: 'Getirdiğinden fazlasını aldıklarımız',
			lines: product.receivable,
			total: product.totalReceivableKg
		},
		payable: {
			title: 'Fındık borcumuz',
			subtitle: 'Emanette tuttuğumuz fındık',
			lines: product.payable,
			total: product.totalPayableKg
		},
		net: roundToCents(product.totalReceivableKg - product.totalPayableKg),
		productId: product.productId,
		productName: product.productName,
		stockKg: product.stockKg
	};
}

/** The view of that kind, or null for nuts when there is no product. */
export function balanceView(
	sheet: BalanceSheet,
	kind: ViewKind,
	chosenId: string | null,
	products: readonly Product[]
): BalanceView | null {
	if (kind === 'money') return moneyView(sheet);
	const product = nutProduct(sheet, chosenId, products);
	return product ? nutView(product) : null;
}

export function netText(net: number): string {
	if (net > 0) return 'Net alacaklıyız';
	if (net < 0) return 'Net borçluyuz';
	return 'Borç ve alacak denk';
}

/** What is ours of the stock: stock − custody + nuts owed to us. */
export function ownNutsKg(view: BalanceView): number {
	return roundToCents((view.stockKg ?? 0) - view.payable.total + view.receivable.total);
}
