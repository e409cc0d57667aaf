// The entry dialog's values, its checks and its previews. The previews use the
// ledger arithmetic; the figures that count come back from the server.

import type { Counterparty, LedgerEntry, RecordableKind } from '$lib/ledger';
import { entryAmount, payableWeight, purchaseExcess, yieldAdjustment } from '$lib/ledger';
import { addExact } from '$lib/ledger/cents';
import { MISSING, type IsoDate } from '$lib/format';

export interface EntryFormValues {
	entryDate: IsoDate;
	grossWeightKg: number | null;
	yieldRate: number | null;
	payableWeightKg: number | null;
	unitPrice: number | null;
	amount: number | null;
	/** The buyer of a sale. */
	buyer: Counterparty | null;
	voucherNo: string;
	notes: string;
}

/** The numeric fields, whose inputs report their own parse errors. */
export const NUMERIC_FIELDS = [
	'grossWeightKg',
	'yieldRate',
	'payableWeightKg',
	'unitPrice',
	'amount'
] as const;
export type NumericField = (typeof NUMERIC_FIELDS)[number];

/** The numeric fields a kind's form shows; the price of a deposit only when it is bought at once. */
export function shownNumericFields(
	kind: RecordableKind,
	options: { buyAtOnce: boolean; editing: boolean }
): NumericField[] {
	switch (kind) {
		case 'deposit':
			return options.buyAtOnce && !options.editing
				? ['grossWeightKg', 'yieldRate', 'unitPrice']
				: ['grossWeightKg', 'yieldRate'];
		case 'purchase':
			return ['payableWeightKg', 'unitPrice'];
		case 'sale':
			return ['grossWeightKg', 'yieldRate', 'unitPrice'];
		case 'payout':
		case 'collection':
			return ['amount'];
	}
}

export function newValues(
	entryDate: IsoDate,
	unitPrice: number | null,
	buyer: Counterparty | null = null
): EntryFormValues {
	return {
		entryDate,
		grossWeightKg: null,
		yieldRate: null,
		payableWeightKg: null,
		unitPrice,
		amount: null,
		buyer,
		voucherNo: '',
		notes: ''
	};
}

/**
 * The buyer of an edited sale as the entry names it. It stands in until the
 * buyer's record is read, and for good when it cannot be (a deleted buyer), so
 * that saving sends the same buyer back; only its id and name are real.
 */
export function entryBuyer(entry: LedgerEntry): Counterparty | null {
	if (entry.type !== 'sale' || !entry.counterpartyId) return null;
	return {
		id: entry.counterpartyId,
		version: '',
		kind: 'company',
		displayName: entry.counterpartyName ?? MISSING,
		balance: 0,
		deposits: []
	};
}

export function valuesFromEntry(entry: LedgerEntry): EntryFormValues {
	return {
		entryDate: entry.entryDate,
		grossWeightKg: entry.grossWeightKg ?? null,
		yieldRate: entry.yieldRate ?? null,
		payableWeightKg: entry.payableWeightKg ?? null,
		unitPrice: entry.unitPrice ?? null,
		amount: entry.amount ?? null,
		buyer: entryBuyer(entry),
		voucherNo: entry.voucherNo ?? '',
		notes: entry.notes ?? ''
	};
}

const positive = (v: number | null) => v !== null && Number.isFinite(v) && v > 0;

/** The customer field's key, shared with the server's field errors. */
export const CUSTOMER_FIELD = 'counterpartyId';

/**
 * Field errors in the order the rules run; `customer` is the dialog's customer
 * (ignored for a sale). Parse errors of the inputs replace a field's error.
 */
export function validateEntry(
	kind: RecordableKind,
	v: EntryFormValues,
	options: {
		buyAtOnce: boolean;
		customer: Counterparty | null;
		parseErrors: Partial<Record<NumericField, string | null>>;
	}
): Record<string, string> {
	const errors: Record<string, string> = {};
	const yieldRules = () => {
		if (v.yieldRate === null) return;
		if (!(v.yieldRate > 0)) errors.yieldRate = 'Randıman sıfırdan büyük olmalı ya da boş kalmalı.';
		else if (v.yieldRate > 100) errors.yieldRate = 'Randıman en fazla 100.';
	};
	if (!v.entryDate) errors.entryDate = 'Tarihi yazın.';
	switch (kind) {
		case 'deposit':
			if (!positive(v.grossWeightKg)) errors.grossWeightKg = 'Tartılan kiloyu yazın.';
			yieldRules();
			if (options.buyAtOnce && !positive(v.unitPrice)) errors.unitPrice = 'Fiyatı yazın.';
			break;
		case 'purchase':
			if (!positive(v.payableWeightKg)) errors.payableWeightKg = 'Alınacak kiloyu yazın.';
			if (!positive(v.unitPrice)) errors.unitPrice = 'Fiyatı yazın.';
			break;
		case 'sale':
			if (!positive(v.grossWeightKg)) errors.grossWeightKg = 'Satılan kiloyu yazın.';
			if (!positive(v.unitPrice)) errors.unitPrice = 'Satış fiyatını yazın.';
			yieldRules();
			break;
		case 'payout':
		case 'collection':
			if (!positive(v.amount)) errors.amount = 'Tutarı yazın.';
			break;
	}
	if (kind !== 'sale' && !options.customer) errors[CUSTOMER_FIELD] = 'Müşteriyi seçin.';
	for (const [field, message] of Object.entries(options.parseErrors)) {
		if (message) errors[field] = message;
	}
	return errors;
}

export interface EntryPreview {
	payable: number | null;
	adjustment: number | null;
	/** Deposit bought at once, purchase or sale; null when it cannot be computed yet. */
	amount: number | null;
	/** Purchase: what is taken beyond custody. */
	excess: number;
	/** Sale: the warehouse after the sale; null when unknown. */
	stockAfter: number | null;
}

export function previewEntry(
	kind: RecordableKind,
	v: EntryFormValues,
	context: {
		baseYield: number;
		buyAtOnce: boolean;
		availableCustody: number | null;
		stock: number | null;
		/** The sale being edited, whose own weight goes back to the warehouse first. */
		editing: LedgerEntry | null;
	}
): EntryPreview {
	const payable = payableWeight(v.grossWeightKg, v.yieldRate, context.baseYield);
	const preview: EntryPreview = {
		payable,
		adjustment: yieldAdjustment(v.grossWeightKg, payable),
		amount: null,
		excess: 0,
		stockAfter: null
	};
	const priced = (w: number | null) =>
		w !== null && v.unitPrice !== null ? entryAmount(w, v.unitPrice) : null;
	if (kind === 'deposit' && context.buyAtOnce) preview.amount = priced(payable);
	if (kind === 'purchase') {
		preview.amount = priced(v.payableWeightKg);
		preview.excess = purchaseExcess(v.payableWeightKg, context.availableCustody);
	}
	if (kind === 'sale') {
		preview.amount = priced(payable);
		if (context.stock !== null && payable !== null) {
			const own = context.editing?.type === 'sale' ? (context.editing.payableWeightKg ?? 0) : 0;
			preview.stockAfter = addExact(context.stock, own, -payable);
		}
	}
	return preview;
}
