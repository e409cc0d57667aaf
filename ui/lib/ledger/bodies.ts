// Request bodies built from what a form holds. Each builder takes only the
// fields its request carries, so a form that holds a whole entry never sends
// what the server derives (payable weight of deposits and sales, amounts of
// purchases and sales) or what an update may not change (product, customer).

import type { IsoDate } from '$lib/format';
import type {
	CounterpartyBody,
	CounterpartyKind,
	DepositBody,
	DepositUpdateBody,
	DirectPurchaseBody,
	MoneyBody,
	MoneyUpdateBody,
	PurchaseBody,
	PurchaseUpdateBody,
	SaleBody,
	SaleUpdateBody
} from './records';

type Text = string | null | undefined;
type Maybe = number | null | undefined;

/** Trimmed text, or null when nothing is left. */
export function textOrNull(value: Text): string | null {
	const trimmed = (value ?? '').trim();
	return trimmed === '' ? null : trimmed;
}

export interface CounterpartyInput {
	kind: CounterpartyKind;
	firstName?: Text;
	lastName?: Text;
	companyName?: Text;
	taxNumber?: Text;
	taxOffice?: Text;
	phone?: Text;
	nationalId?: Text;
	address?: Text;
	notes?: Text;
}

/** The customer form's body; a person has no company title. */
export function counterpartyBody(v: CounterpartyInput): CounterpartyBody {
	return {
		kind: v.kind,
		firstName: textOrNull(v.firstName),
		lastName: textOrNull(v.lastName),
		companyName: v.kind === 'person' ? null : textOrNull(v.companyName),
		taxNumber: textOrNull(v.taxNumber),
		taxOffice: textOrNull(v.taxOffice),
		phone: textOrNull(v.phone),
		nationalId: textOrNull(v.nationalId),
		address: textOrNull(v.address),
		notes: textOrNull(v.notes)
	};
}

interface Common {
	entryDate: IsoDate;
	voucherNo?: Text;
	notes?: Text;
}
interface Weighed extends Common {
	grossWeightKg: number;
	/** Not entered: null, undefined or 0. */
	yieldRate?: Maybe;
}

const common = (v: Common) => ({
	entryDate: v.entryDate,
	voucherNo: textOrNull(v.voucherNo),
	notes: textOrNull(v.notes)
});
const weighed = (v: Weighed) => ({
	...common(v),
	grossWeightKg: v.grossWeightKg,
	yieldRate: v.yieldRate ? v.yieldRate : null
});

type Owned = { counterpartyId: string; productId: string };

export const entryBodies = {
	deposit: (v: Weighed & Owned): DepositBody => ({
		...weighed(v),
		counterpartyId: v.counterpartyId,
		productId: v.productId
	}),
	depositUpdate: (v: Weighed): DepositUpdateBody => weighed(v),
	directPurchase: (v: Weighed & Owned & { unitPrice: number }): DirectPurchaseBody => ({
		...entryBodies.deposit(v),
		unitPrice: v.unitPrice
	}),
	purchase: (v: Common & Owned & { payableWeightKg: number; unitPrice: number }): PurchaseBody => ({
		...entryBodies.purchaseUpdate(v),
		counterpartyId: v.counterpartyId,
		productId: v.productId
	}),
	purchaseUpdate: (
		v: Common & { payableWeightKg: number; unitPrice: number }
	): PurchaseUpdateBody => ({
		...common(v),
		payableWeightKg: v.payableWeightKg,
		unitPrice: v.unitPrice
	}),
	/** A sale's buyer may be none, on record and on update. */
	sale: (
		v: Weighed & { counterpartyId?: string | null; productId: string; unitPrice: number }
	): SaleBody => ({
		...entryBodies.saleUpdate(v),
		productId: v.productId
	}),
	saleUpdate: (
		v: Weighed & { counterpartyId?: string | null; unitPrice: number }
	): SaleUpdateBody => ({
		...weighed(v),
		counterpartyId: v.counterpartyId ?? null,
		unitPrice: v.unitPrice
	}),
	/** Payouts and collections. */
	money: (v: Common & { amount: number; counterpartyId: string }): MoneyBody => ({
		...common(v),
		amount: v.amount,
		counterpartyId: v.counterpartyId
	}),
	moneyUpdate: (v: Common & { amount: number }): MoneyUpdateBody => ({
		...common(v),
		amount: v.amount
	})
};
