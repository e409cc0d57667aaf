import ArrowDownToLine from '@lucide/svelte/icons/arrow-down-to-line';
import BanknoteArrowUp from '@lucide/svelte/icons/banknote-arrow-up';
import HandCoins from '@lucide/svelte/icons/hand-coins';
import ReceiptText from '@lucide/svelte/icons/receipt-text';
import ShoppingBasket from '@lucide/svelte/icons/shopping-basket';
import Truck from '@lucide/svelte/icons/truck';
import type { LucideIcon } from '@lucide/svelte';
import { RECORDABLE_KINDS, type EntryKind, type RecordableKind } from './records';

export interface KindInfo {
	kind: EntryKind;
	/** What the entry is: "Fındık geldi". */
	label: string;
	/** What the user does, for menus and dialog titles: "Fındık Geldi". */
	action: string;
	/** One sentence under the action in menus and dialogs. */
	hint: string;
	icon: LucideIcon;
	/**
	 * Tailwind class colouring the icon; the colours are the palette's kind
	 * tokens in app.css, which switch with the dark theme.
	 */
	tintClass: string;
	/** The same colour as a CSS value, for charts and inline styles. */
	tintColor: string;
}

export const KINDS: Readonly<Record<EntryKind, KindInfo>> = {
	deposit: {
		kind: 'deposit',
		label: 'Fındık geldi',
		action: 'Fındık Geldi',
		hint: 'Müşteri fındık getirdi, emanete alınıyor (henüz fiyat yok).',
		icon: ArrowDownToLine,
		tintClass: 'text-deposit',
		tintColor: 'var(--deposit)'
	},
	purchase: {
		kind: 'purchase',
		label: 'Fındık alındı',
		action: 'Fındık Al',
		hint: 'Müşterinin fındığını fiyatlayıp satın alın. Emanetten fazlası, müşterinin bize fındık borcu olur.',
		icon: ShoppingBasket,
		tintClass: 'text-purchase',
		tintColor: 'var(--purchase)'
	},
	sale: {
		kind: 'sale',
		label: 'Fındık satıldı',
		action: 'Fındık Sat',
		hint: 'Ortak depodan bir alıcıya (fabrika, tüccar) fındık sattınız; tutar alıcının borcuna yazılır.',
		icon: Truck,
		tintClass: 'text-sale',
		tintColor: 'var(--sale)'
	},
	payout: {
		kind: 'payout',
		label: 'Ödeme yapıldı',
		action: 'Ödeme Yap',
		hint: 'Müşteriye para verdiniz (alım ödemesi ya da avans).',
		icon: BanknoteArrowUp,
		tintClass: 'text-payout',
		tintColor: 'var(--payout)'
	},
	collection: {
		kind: 'collection',
		label: 'Tahsilat',
		action: 'Tahsilat Al',
		hint: 'Müşteri size para verdi (örneğin avansını geri ödedi).',
		icon: HandCoins,
		tintClass: 'text-collection',
		tintColor: 'var(--collection)'
	},
	invoice: {
		kind: 'invoice',
		label: 'Fatura KDV',
		action: 'Fatura Kes',
		hint: 'Alıcıya yapılan satışları faturalayın; KDV alıcının borcuna eklenir.',
		icon: ReceiptText,
		tintClass: 'text-muted-foreground',
		tintColor: 'var(--muted-foreground)'
	}
};

/** The recordable kinds in their fixed order, for menus and tabs. */
export const RECORDABLE_KIND_INFOS: readonly KindInfo[] = RECORDABLE_KINDS.map((k) => KINDS[k]);

export function isEntryKind(value: unknown): value is EntryKind {
	return typeof value === 'string' && Object.hasOwn(KINDS, value);
}

export function isRecordableKind(value: unknown): value is RecordableKind {
	return isEntryKind(value) && value !== 'invoice';
}

export function kindInfo(kind: EntryKind): KindInfo {
	return KINDS[kind];
}
