// The figures an invoice will have, shown before it is issued. The server
// computes the real ones; this follows the same rule in exact hundredths.

import { fromCents, toCents } from '$lib/ledger';

export interface InvoicePreview {
	net: number;
	/** Null while no rate is given. */
	vat: number | null;
	total: number | null;
}

/**
 * Net = sum of the amounts (a missing one counts 0); VAT = net × rate ÷ 100,
 * rounded half up to the kuruş; total = net + VAT.
 */
export function invoicePreview(
	amounts: readonly (number | null | undefined)[],
	rate: number | null | undefined
): InvoicePreview {
	let net = 0n;
	for (const amount of amounts)
		net += (amount === null || amount === undefined ? null : toCents(amount)) ?? 0n;
	const rateHundredths = rate === null || rate === undefined ? null : toCents(rate);
	if (rateHundredths === null) return { net: fromCents(net), vat: null, total: null };
	// Kuruş × (rate in hundredths of a percent) ÷ 10 000 gives kuruş.
	const vat = halfUp(net * rateHundredths, 10_000n);
	return { net: fromCents(net), vat: fromCents(vat), total: fromCents(net + vat) };
}

/** n ÷ d (d > 0) to the nearest integer, halves towards +∞, for either sign of n. */
function halfUp(n: bigint, d: bigint): bigint {
	const twice = 2n * n + d;
	const q = twice / (2n * d);
	return twice % (2n * d) !== 0n && twice < 0n ? q - 1n : q;
}
