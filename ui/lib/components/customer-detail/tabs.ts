// Which tabs a customer's page offers, what each covers and how it is named.

import ListIcon from '@lucide/svelte/icons/list';
import ReceiptIcon from '@lucide/svelte/icons/receipt';
import type { LucideIcon } from '@lucide/svelte';
import { toTurkishLower } from '$lib/format';
import {
	KINDS,
	type Counterparty,
	type EntryKind,
	type RecordableKind,
	type StatementLine
} from '$lib/ledger';

export type CustomerTab = RecordableKind | 'invoices' | 'all';

export interface TabInfo {
	tab: CustomerTab;
	label: string;
	hint: string;
	icon: LucideIcon;
	/** Colours the icon of the open tab. */
	tintClass: string;
}

export const TABS: Readonly<Record<CustomerTab, TabInfo>> = {
	deposit: tabOfKind('deposit', 'Gelen fındık', 'Getirilen fındığı emanete al'),
	purchase: tabOfKind('purchase', 'Fındık alımı', 'Müşterinin fındığını satın al'),
	sale: tabOfKind('sale', 'Fındık satışı', 'Depodan bu alıcıya sat'),
	invoices: {
		tab: 'invoices',
		label: 'Faturalar',
		hint: 'Satışları faturala',
		icon: ReceiptIcon,
		tintClass: 'text-primary'
	},
	payout: tabOfKind('payout', 'Ödeme', 'Müşteriye para ver'),
	collection: tabOfKind('collection', 'Tahsilat', 'Müşteriden para al'),
	all: {
		tab: 'all',
		label: 'Hesap özeti',
		hint: 'Tüm kayıtlar ve bakiye',
		icon: ListIcon,
		tintClass: 'text-primary'
	}
};

function tabOfKind(kind: RecordableKind, label: string, hint: string): TabInfo {
	return { tab: kind, label, hint, icon: KINDS[kind].icon, tintClass: KINDS[kind].tintClass };
}

const COMPANY_TABS: readonly CustomerTab[] = ['sale', 'invoices', 'collection', 'payout', 'all'];
const PERSON_TABS: readonly CustomerTab[] = ['deposit', 'purchase', 'payout', 'collection'];

/**
 * A buyer always has its sales and invoices; a grower gets them only once the
 * period's statement holds a sale.
 */
export function offeredTabs(
	kind: Counterparty['kind'],
	lines: readonly StatementLine[]
): CustomerTab[] {
	if (kind === 'company') return [...COMPANY_TABS];
	const sells = lines.some((l) => l.type === 'sale');
	return [...PERSON_TABS, ...(sells ? (['sale', 'invoices'] as const) : []), 'all'];
}

/** The tab the address names when it is offered, else the first tab. */
export function openTab(value: string | null, offered: readonly CustomerTab[]): CustomerTab {
	return offered.find((t) => t === value) ?? offered[0];
}

/** The `tab` key for a chosen tab: none for the first one. */
export function tabKey(tab: CustomerTab, offered: readonly CustomerTab[]): CustomerTab | null {
	return tab === offered[0] ? null : tab;
}

/** The entry kind a tab lists; null for the account summary. */
export function tabLineKind(tab: CustomerTab): EntryKind | null {
	if (tab === 'all') return null;
	return tab === 'invoices' ? 'invoice' : tab;
}

/** The kind a tab's quick entry row records, if it has one. */
export function quickKind(tab: CustomerTab): RecordableKind | null {
	return tab === 'all' || tab === 'invoices' ? null : tab;
}

/** The statement lines a tab covers, oldest first as the statement gives them. */
export function tabLines(tab: CustomerTab, lines: readonly StatementLine[]): StatementLine[] {
	const kind = tabLineKind(tab);
	return kind === null ? [...lines] : lines.filter((l) => l.type === kind);
}

/** The number beside a tab's label; 0 shows nothing. */
export function tabCount(tab: CustomerTab, lines: readonly StatementLine[]): number {
	return tabLines(tab, lines).length;
}

/** The heading over a tab's content. */
export function sectionHeading(tab: CustomerTab): string {
	const { label } = TABS[tab];
	return tab === 'all' || tab === 'invoices' ? label : `${label} kayıtları`;
}

/** What an empty statement table says. */
export function emptyText(tab: CustomerTab): string {
	if (tab === 'all') return 'Henüz işlem yok.';
	if (tab === 'sale') return 'Bu alıcıya henüz satış yapılmadı.';
	const kind = tabLineKind(tab) as EntryKind;
	return `Henüz \u201c${toTurkishLower(KINDS[kind].label)}\u201d kaydı yok.`;
}
