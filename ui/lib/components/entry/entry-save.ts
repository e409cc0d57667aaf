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

export interface SavedEntry {
	/** The success message. */
	message: string;
	/** The entry written (for a direct purchase, the purchase). */
	id: string;
}

/**
 * Sends the request; resolves with the success message and the entry's id,
 * rejects with the client's ApiError. The values were validated, so the
 * numbers a kind needs are set.
 */
export async function saveEntry(s: EntryToSave): Promise<SavedEntry> {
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
				return { message: 'Fındık girişi güncellendi.', id };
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
				return { message: 'Alım güncellendi.', id };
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
				return { message: 'Satış güncellendi.', id };
			case 'payout':
				await ledger.updatePayout(
					id,
					version,
					entryBodies.moneyUpdate({ ...common, amount: n(v.amount) })
				);
				return { message: 'Ödeme güncellendi.', id };
			case 'collection':
				await ledger.updateCollection(
					id,
					version,
					entryBodies.moneyUpdate({ ...common, amount: n(v.amount) })
				);
				return { message: 'Tahsilat güncellendi.', id };
		}
	}

	switch (s.kind) {
		case 'deposit': {
			if (s.buyAtOnce) {
				const { purchase } = await ledger.recordDirectPurchase(
					entryBodies.directPurchase({ ...weighed, ...owned(), unitPrice: n(v.unitPrice) })
				);
				return {
					message: `${formatKg(purchase.payableWeightKg)} fındık alındı: ${formatMoney(purchase.amount)}.`,
					id: purchase.id
				};
			}
			const saved = await ledger.recordDeposit(entryBodies.deposit({ ...weighed, ...owned() }));
			return { message: `${formatKg(saved.payableWeightKg)} fındık emanete alındı.`, id: saved.id };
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
			return {
				message: `${formatKg(saved.payableWeightKg)} fındık alındı: ${formatMoney(saved.amount)}.`,
				id: saved.id
			};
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
			const message = v.buyer
				? `${kg} fındık satıldı → ${v.buyer.displayName}: ${amount}.`
				: `${kg} fındık satıldı: ${amount}.`;
			return { message, id: saved.id };
		}
		case 'payout': {
			const saved = await ledger.recordPayout(
				entryBodies.money({ ...common, amount: n(v.amount), counterpartyId: s.customer!.id })
			);
			return { message: `${formatMoney(v.amount)} ödeme kaydedildi.`, id: saved.id };
		}
		case 'collection': {
			const saved = await ledger.recordCollection(
				entryBodies.money({ ...common, amount: n(v.amount), counterpartyId: s.customer!.id })
			);
			return { message: `${formatMoney(v.amount)} tahsilat kaydedildi.`, id: saved.id };
		}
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
