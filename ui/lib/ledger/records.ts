// The ledger's records and request bodies as the backend API reads and writes them.
// Money is TRY, weights kg, yields percent; all plain JSON numbers with at most two decimals.

import type { IsoDate } from '$lib/format';

/** Opaque concurrency token, sent back as If-Match. */
export type Version = string | number;

/** The five kinds that can be recorded, in the order of every menu and tab. */
export const RECORDABLE_KINDS = ['deposit', 'purchase', 'sale', 'payout', 'collection'] as const;
export type RecordableKind = (typeof RECORDABLE_KINDS)[number];
/** `invoice` exists only as the VAT line an issued invoice adds to a buyer's statement. */
export type EntryKind = RecordableKind | 'invoice';

export type CounterpartyKind = 'person' | 'company';

export interface CustodyLine {
	productId: string;
	/** Negative: the customer owes us nuts. */
	depositKg: number;
}

export interface Counterparty {
	id: string;
	version: Version;
	kind: CounterpartyKind;
	displayName: string;
	firstName?: string | null;
	lastName?: string | null;
	companyName?: string | null;
	taxNumber?: string | null;
	taxOffice?: string | null;
	phone?: string | null;
	nationalId?: string | null;
	address?: string | null;
	notes?: string | null;
	/** Seen from the organization: > 0 we owe the customer, < 0 the customer owes us. */
	balance: number;
	deposits: CustodyLine[];
}

/** Create and update send the same ten fields; blank strings travel as null. */
export interface CounterpartyBody {
	kind: CounterpartyKind;
	firstName: string | null;
	lastName: string | null;
	companyName: string | null;
	taxNumber: string | null;
	taxOffice: string | null;
	phone: string | null;
	nationalId: string | null;
	address: string | null;
	notes: string | null;
}

export interface CounterpartyQuery {
	q?: string | null;
	sort?: 'lastName' | 'firstName' | 'createdAt,desc' | null;
	page?: number | null;
	size?: number | null;
}

export interface LedgerEntry {
	id: string;
	type: EntryKind;
	version: Version;
	entryDate: IsoDate;
	/** Null only for a sale without a buyer. */
	counterpartyId?: string | null;
	counterpartyName?: string | null;
	productId?: string | null;
	grossWeightKg?: number | null;
	yieldRate?: number | null;
	payableWeightKg?: number | null;
	/** TRY per kg; for an invoice line the VAT rate in percent. */
	unitPrice?: number | null;
	amount?: number | null;
	baseYieldRate?: number | null;
	/** For an invoice line the invoice number. */
	voucherNo?: string | null;
	notes?: string | null;
	/** Set on a sale that belongs to an issued invoice; such a sale is locked. */
	invoiceId?: string | null;
}

export interface StatementLine {
	/** The entry's id; for an invoice line the invoice's. */
	id: string;
	type: EntryKind;
	entryDate: IsoDate;
	productId?: string | null;
	grossWeightKg?: number | null;
	yieldRate?: number | null;
	payableWeightKg?: number | null;
	unitPrice?: number | null;
	amount?: number | null;
	voucherNo?: string | null;
	notes?: string | null;
	invoiceId?: string | null;
	yieldAdjustmentKg?: number | null;
	weightDeltaKg?: number | null;
	runningDepositKg?: number | null;
	balanceDelta?: number | null;
	runningBalance: number;
}

export interface StatementQuery {
	from?: IsoDate | null;
	to?: IsoDate | null;
}

export interface JournalQuery {
	from?: IsoDate | null;
	to?: IsoDate | null;
	type?: RecordableKind | null;
	counterpartyId?: string | null;
	page?: number | null;
	size?: number | null;
}

/** Fields every entry body carries; voucher and notes are trimmed, blank as null. */
interface EntryBodyBase {
	entryDate: IsoDate;
	voucherNo: string | null;
	notes: string | null;
}

export interface DepositBody extends EntryBodyBase {
	grossWeightKg: number;
	yieldRate: number | null;
	counterpartyId: string;
	productId: string;
}
export type DepositUpdateBody = Omit<DepositBody, 'counterpartyId' | 'productId'>;

export interface DirectPurchaseBody extends DepositBody {
	unitPrice: number;
}
/** Only `purchase` is relied on; the server may add more. */
export interface DirectPurchaseResult {
	purchase: LedgerEntry;
}

export interface PurchaseBody extends EntryBodyBase {
	payableWeightKg: number;
	unitPrice: number;
	counterpartyId: string;
	productId: string;
}
export type PurchaseUpdateBody = Omit<PurchaseBody, 'counterpartyId' | 'productId'>;

export interface SaleBody extends EntryBodyBase {
	/** The buyer, or null for a sale that only reduces stock. */
	counterpartyId: string | null;
	grossWeightKg: number;
	yieldRate: number | null;
	unitPrice: number;
	productId: string;
}
export type SaleUpdateBody = Omit<SaleBody, 'productId'>;

export interface MoneyBody extends EntryBodyBase {
	amount: number;
	counterpartyId: string;
}
export type PayoutBody = MoneyBody;
export type CollectionBody = MoneyBody;
export type MoneyUpdateBody = Omit<MoneyBody, 'counterpartyId'>;
