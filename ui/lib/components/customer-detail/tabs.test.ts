import { describe, expect, it } from 'vitest';
import type { StatementLine } from '$lib/ledger';
import {
	emptyText,
	offeredTabs,
	openTab,
	sectionHeading,
	tabCount,
	tabKey,
	TABS,
	tabLines
} from './tabs';

const line = (id: string, type: StatementLine['type']): StatementLine => ({
	id,
	type,
	entryDate: '2025-12-01',
	runningBalance: 0
});
const grower = [line('d1', 'deposit'), line('d2', 'deposit'), line('p1', 'purchase')];
const buyer = [line('s1', 'sale'), line('i1', 'invoice'), line('s2', 'sale')];

describe('offered tabs', () => {
	it.each([
		[
			'a grower without sales',
			'person',
			grower,
			['Gelen fındık', 'Fındık alımı', 'Ödeme', 'Tahsilat', 'Hesap özeti']
		],
		[
			'a grower who was sold to',
			'person',
			[...grower, line('s1', 'sale')],
			[
				'Gelen fındık',
				'Fındık alımı',
				'Ödeme',
				'Tahsilat',
				'Fındık satışı',
				'Faturalar',
				'Hesap özeti'
			]
		],
		[
			'a company before its first sale',
			'company',
			[],
			['Fındık satışı', 'Faturalar', 'Tahsilat', 'Ödeme', 'Hesap özeti']
		]
	] as const)('%s', (_, kind, lines, labels) => {
		expect(offeredTabs(kind, lines).map((t) => TABS[t].label)).toEqual(labels);
	});

	it.each([
		[null, 'deposit'],
		['purchase', 'purchase'],
		// Not offered to a grower without sales, or no tab at all.
		['sale', 'deposit'],
		['invoice', 'deposit'],
		['', 'deposit']
	])('the address tab %o opens %s', (value, tab) => {
		expect(openTab(value, offeredTabs('person', grower))).toBe(tab);
	});

	it('writes no key for the first tab', () => {
		const offered = offeredTabs('company', []);
		expect(tabKey('sale', offered)).toBeNull();
		expect(tabKey('all', offered)).toBe('all');
	});
});

describe('tab contents', () => {
	it.each([
		['all', 3],
		['invoices', 1],
		['sale', 2],
		['payout', 0]
	] as const)('%s covers %i lines', (tab, n) => {
		expect(tabCount(tab, buyer)).toBe(n);
	});

	it('keeps the statement order', () => {
		expect(tabLines('sale', buyer).map((l) => l.id)).toEqual(['s1', 's2']);
	});

	it.each([
		['deposit', 'Gelen fındık kayıtları', 'Henüz “fındık geldi” kaydı yok.'],
		['purchase', 'Fındık alımı kayıtları', 'Henüz “fındık alındı” kaydı yok.'],
		['sale', 'Fındık satışı kayıtları', 'Bu alıcıya henüz satış yapılmadı.'],
		['payout', 'Ödeme kayıtları', 'Henüz “ödeme yapıldı” kaydı yok.'],
		['collection', 'Tahsilat kayıtları', 'Henüz “tahsilat” kaydı yok.'],
		['all', 'Hesap özeti', 'Henüz işlem yok.']
	] as const)('%s: heading "%s", empty "%s"', (tab, heading, empty) => {
		expect(sectionHeading(tab)).toBe(heading);
		expect(emptyText(tab)).toBe(empty);
	});

	it('heads the invoices tab with its label', () => {
		expect(sectionHeading('invoices')).toBe('Faturalar');
	});
});
