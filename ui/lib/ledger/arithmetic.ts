// The ledger arithmetic the entry forms preview while the user types. The
// server computes the stored figures by the same rules; what is shown after
// saving is always the server's.

import { formatNumber, formatSigned, roundToCents } from '$lib/format';
import { addExact, fromCents, roundedDivision, toCents } from './cents';
import type { CustodyLine, LedgerEntry } from './records';

/** Whatever carries a customer's custody lines: a `Counterparty` or a picker's item. */
type HasCustody = { deposits?: readonly CustodyLine[] | null };

type Maybe = number | null | undefined;

/** Base yield used when neither the entry nor the product has one. */
export const DEFAULT_BASE_YIELD = 50;

/** The entry's own base yield when editing, else the product's, else 50. */
export function effectiveBaseYield(entryBaseYield: Maybe, productBaseYield: Maybe): number {
	return entryBaseYield ?? productBaseYield ?? DEFAULT_BASE_YIELD;
}

/**
 * "Esas kilo": gross × yield ÷ base, half up to 0.01 kg. Null (nothing to
 * show) when the gross weight is missing or not positive; the gross weight
 * itself when no yield is given.
 */
export function payableWeight(gross: Maybe, yieldRate: Maybe, baseYield: number): number | null {
	if (gross === null || gross === undefined || !(gross > 0)) return null;
	if (yieldRate === null || yieldRate === undefined || yieldRate === 0) return gross;
	const g = toCents(gross);
	const y = toCents(yieldRate);
	const b = toCents(baseYield);
	if (g === null || y === null || b === null || g <= 0n || y <= 0n || b <= 0n) return 0;
	return fromCents(roundedDivision(g * y, b));
}

/** "Randıman farkı": payable − gross, signed; null when there is no payable weight. */
export function yieldAdjustment(gross: Maybe, payable: Maybe): number | null {
	if (gross === null || gross === undefined || payable === null || payable === undefined) {
		return null;
	}
	return addExact(payable, -gross);
}

/** weight × unit price, half up to 0.01 TRY; 0 when either is missing or not positive. */
export function entryAmount(weight: Maybe, unitPrice: Maybe): number {
	const w = toCents(weight ?? 0);
	const p = toCents(unitPrice ?? 0);
	if (w === null || p === null || w <= 0n || p <= 0n) return 0;
	return fromCents(roundedDivision(w * p, 100n));
}

/**
 * The line under a deposit's figures that explains its yield adjustment, or
 * null when no yield is given or there is no payable weight.
 * Base 50: "(52 − 50) × %2 × 1.000 kg = +40 kg"; other bases: "1.000 kg × 52 ÷ 48".
 */
export function yieldExplanation(gross: Maybe, yieldRate: Maybe, baseYield: number): string | null {
	if (yieldRate === null || yieldRate === undefined || yieldRate === 0) return null;
	const payable = payableWeight(gross, yieldRate, baseYield);
	if (payable === null) return null;
	const g = formatNumber(gross);
	const y = formatNumber(yieldRate);
	if (baseYield === 50) {
		return `(${y} \u2212 50) × %2 × ${g} kg = ${formatSigned(yieldAdjustment(gross, payable))} kg`;
	}
	return `${g} kg × ${y} ÷ ${formatNumber(baseYield)}`;
}

/** The customer's custody of one product; 0 when the product is not listed. */
export function custodyOf(customer: HasCustody, productId: string): number {
	return customer.deposits?.find((d) => d.productId === productId)?.depositKg ?? 0;
}

/** The customer's custody over all products, as lists and pickers show it. */
export function totalCustody(customer: HasCustody): number {
	return addExact(...(customer.deposits ?? []).map((d) => d.depositKg));
}

/**
 * Custody a purchase may draw on: null without a customer or product; else the
 * customer's custody of the product, plus the weight of the purchase being
 * edited, which the server will give back before applying the change.
 */
export function availableCustody(
	customer: HasCustody | null | undefined,
	productId: string | null | undefined,
	editing?: Pick<LedgerEntry, 'payableWeightKg'> | null
): number | null {
	if (!customer || !productId) return null;
	return addExact(custodyOf(customer, productId), editing?.payableWeightKg ?? 0);
}

/**
 * What a purchase takes beyond the available custody, which the customer will
 * then owe in nuts; 0 when the weight is missing or 0 or the custody unknown.
 */
export function purchaseExcess(weight: Maybe, available: Maybe): number {
	if (weight === null || weight === undefined || weight === 0) return 0;
	if (available === null || available === undefined) return 0;
	return roundToCents(Math.max(0, weight - Math.max(available, 0)));
}

/** The customer's balance after a new payout (we paid, we owe less) or collection. */
export function balanceAfter(balance: Maybe, amount: Maybe, kind: 'payout' | 'collection'): number {
	const a = amount ?? 0;
	return addExact(balance ?? 0, kind === 'payout' ? -a : a);
}
