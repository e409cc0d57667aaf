// Sends what the entry dialog holds as the kind's request and words the answer.

import { analytics, ledger, type Product } from '$lib/api';
import { formatKg, formatMoney } from '$lib/format';
import { entryBodies, type Counterparty, type LedgerEntry, type RecordableKind } from '$lib/ledger';
import type { EntryFormValues } from './entry-form';

export interface EntryToSave {
	kind: RecordableKind;
	values: EntryFormValues;
	/** The dialog's customer; null for a sale, whose counterparty is the buyer. */
	customer: Counterparty | null;
	product: Product | null;
	/** Edit mode when given. */
	entry: LedgerEntry | null;
	buyAtOnce: boolean;
}

/**
 * Sends the request; resolves with the success message, rejects with the
 * client's ApiError. The values were validated, so the numbers a kind needs are set.
 */
export async function saveEntry(s: EntryToSave): Promise<string> {
	const v = s.values;
	const n = (x: number | null) => x as number;
	const common = { entryDate: v.entryDate, voucherNo: v.voucherNo, notes: v.notes };
	const weighed = { ...common, grossWeightKg: n(v.grossWeightKg), yieldRate: v.yieldRate };
	const owned = () => ({ counterpartyId: s.customer!.id, productId: s.product!.id });

	if (s.entry) {
		const { id, version } = s.entry;
		switch (s.kind) {
			case 'deposit':
				await ledger.updateDeposit(id, version, entryBodies.depositUpdate(weighed));
				return 'Fındık girişi güncellendi.';
			case 'purchase':
				await ledger.updatePurchase(
					id,
					version,
					entryBodies.purchaseUpdate({
						...common,
						payableWeightKg: n(v.payableWeightKg),
						unitPrice: n(v.unitPrice)
					})
				);
				return 'Alım güncellendi.';
			case 'sale':
				await ledger.updateSale(
					id,
					version,
					entryBodies.saleUpdate({
						...weighed,
						unitPrice: n(v.unitPrice),
						counterpartyId: v.buyer?.id ?? null
					})
				);
				return 'Satış güncellendi.';
			case 'payout':
				await ledger.updatePayout(
					id,
					version,
					entryBodies.moneyUpdate({ ...common, amount: n(v.amount) })
				);
				return 'Ödeme güncellendi.';
			case 'collection':
				await ledger.updateCollection(
					id,
					version,
					entryBodies.moneyUpdate({ ...common, amount: n(v.amount) })
				);
				return 'Tahsilat güncellendi.';
		}
	}

	switch (s.kind) {
		case 'deposit': {
			if (s.buyAtOnce) {
				const { purchase } = await ledger.recordDirectPurchase(
					entryBodies.directPurchase({ ...weighed, ...owned(), unitPrice: n(v.unitPrice) })
				);
				return `${formatKg(purchase.payableWeightKg)} fındık alındı: ${formatMoney(purchase.amount)}.`;
			}
			const saved = await ledger.recordDeposit(entryBodies.deposit({ ...weighed, ...owned() }));
			return `${formatKg(saved.payableWeightKg)} fındık emanete alındı.`;
		}
		case 'purchase': {
			const saved = await ledger.recordPurchase(
				entryBodies.purchase({
					...common,
					...owned(),
					payableWeightKg: n(v.payableWeightKg),
					unitPrice: n(v.unitPrice)
				})
			);
			return `${formatKg(saved.payableWeightKg)} fındık alındı: ${formatMoney(saved.amount)}.`;
		}
		case 'sale': {
			const saved = await ledger.recordSale(
				entryBodies.sale({
					...weighed,
					unitPrice: n(v.unitPrice),
					productId: s.product!.id,
					counterpartyId: v.buyer?.id ?? null
				})
			);
			const kg = formatKg(saved.payableWeightKg);
			const amount = formatMoney(saved.amount);
			return v.buyer
				? `${kg} fındık satıldı → ${v.buyer.displayName}: ${amount}.`
				: `${kg} fındık satıldı: ${amount}.`;
		}
		case 'payout':
			await ledger.recordPayout(
				entryBodies.money({ ...common, amount: n(v.amount), counterpartyId: s.customer!.id })
			);
			return `${formatMoney(v.amount)} ödeme kaydedildi.`;
		case 'collection':
			await ledger.recordCollection(
				entryBodies.money({ ...common, amount: n(v.amount), counterpartyId: s.customer!.id })
			);
			return `${formatMoney(v.amount)} tahsilat kaydedildi.`;
	}
}

/**
 * The warehouse stock of a product, for a sale's preview; null when the
 * product is not listed. Rejects when the summary cannot be read.
 */
export async function readStock(productId: string): Promise<number | null> {
	const summary = await analytics.summary();
	return summary.products.find((p) => p.productId === productId)?.stockKg ?? null;
}
