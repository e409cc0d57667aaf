// The rules of the quick entry row under a kind's tab: how its values start
// and follow the market price, what its read-only blocks say and which one
// line stands under it. Checks and requests are the entry dialog's.

import type { Product } from '$lib/api';
import type { EntryFormValues, EntryPreview } from '$lib/components/entry/entry-form';
import { newValues } from '$lib/components/entry/entry-form';
import { formatKg, formatMoney, formatSigned, MISSING, type IsoDate } from '$lib/format';
import { custodyText, type Counterparty, type RecordableKind } from '$lib/ledger';

const PRICED: readonly RecordableKind[] = ['purchase', 'sale'];

/** The product's market price, or null. */
export function marketPriceOf(product: Product | null | undefined): number | null {
	return product?.currentPrice?.unitPrice ?? null;
}

/**
 * Fresh values on a day: purchases and sales start at the market price; a sale
 * is made to this page's customer.
 */
export function quickValues(
	kind: RecordableKind,
	customer: Counterparty,
	marketPrice: number | null,
	entryDate: IsoDate
): EntryFormValues {
	return newValues(
		entryDate,
		PRICED.includes(kind) ? marketPrice : null,
		kind === 'sale' ? customer : null
	);
}

/**
 * The price after the market price moved from `previous` to `next`: an empty
 * price or one still at the old market price follows; a typed one stays.
 */
export function followMarketPrice(
	kind: RecordableKind,
	price: number | null,
	previous: number | null,
	next: number | null
): number | null {
	if (!PRICED.includes(kind)) return price;
	return price === null || price === previous ? next : price;
}

/** The error the banner shows: the first in the order the checks ran. */
export function firstError(errors: Readonly<Record<string, string>>): string | null {
	return Object.values(errors)[0] ?? null;
}

/** The field that takes the focus: the kind's first number. */
export function firstFieldLabel(kind: RecordableKind): string {
	if (kind === 'deposit' || kind === 'sale') return 'Kilo';
	return kind === 'purchase' ? 'Kilo (esas)' : 'Tutar';
}

/** "Esas kilo" of a deposit: the payable, with the adjustment when a yield is given. */
export function depositPayableText(values: EntryFormValues, preview: EntryPreview): string {
	if (preview.payable === null) return MISSING;
	if (values.yieldRate !== null && preview.adjustment !== null) {
		return `${formatKg(preview.payable)} (${formatSigned(preview.adjustment)})`;
	}
	return formatKg(preview.payable);
}

/** The purchase's custody line; the customer's own custody, 0 kg when none. */
export function purchaseCustodyText(custody: number | null): string {
	return custodyText(custody ?? 0);
}

/** The sale's two lines: the warehouse, then the payable with its amount once both are known. */
export function saleBlockText(
	stock: number | null,
	preview: EntryPreview
): { stock: string; figures: string } {
	return {
		stock: `Depoda ${formatKg(stock)}`,
		figures:
			preview.payable !== null && preview.amount !== null
				? `${formatKg(preview.payable)} · ${formatMoney(preview.amount)}`
				: MISSING
	};
}

export interface QuickNotice {
	tone: 'error' | 'warning';
	text: string;
}

/** The one line under the row: the banner first, then the kind's warning. */
export function quickNotice(
	kind: RecordableKind,
	banner: string | null,
	preview: EntryPreview
): QuickNotice | null {
	if (banner) return { tone: 'error', text: banner };
	if (kind === 'sale' && preview.stockAfter !== null && preview.stockAfter < 0) {
		return {
			tone: 'warning',
			text: `Depoda bu kadar fındık yok: satıştan sonra depo ${formatKg(preview.stockAfter)} görünecek. Satış yine de kaydedilir.`
		};
	}
	if (kind === 'purchase' && preview.excess > 0) {
		const kg = formatKg(preview.excess);
		return {
			tone: 'warning',
			text: `${kg} emanetten fazla alınıyor: müşterinin bize ${kg} fındık borcu olur, getirdiğinde emanetten düşer.`
		};
	}
	return null;
}
