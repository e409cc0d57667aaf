import { describe, expect, it } from 'vitest';
import type { LedgerEntry } from '$lib/ledger';
import { recentRow } from './recent-entries';

function entry(fields: Partial<LedgerEntry>): LedgerEntry {
	return {
		id: 'e1',
		type: 'deposit',
		version: 1,
		entryDate: '2026-12-15',
		counterpartyId: 'c1',
		counterpartyName: 'Ali Çelik',
		...fields
	};
}

describe('recentRow', () => {
	it.each([
		[
			'a deposit by its payable weight',
			{ type: 'deposit', payableWeightKg: 1040.5, amount: 0 },
			['15.12.2026', 'Ali Çelik', '1.040,5 kg', '/customers/c1']
		],
		[
			'a purchase by its amount',
			{ type: 'purchase', payableWeightKg: 500, amount: 72500 },
			['15.12.2026', 'Ali Çelik', '72.500 ₺', '/customers/c1']
		],
		[
			'a payout with cents',
			{ type: 'payout', amount: 1250.5 },
			['15.12.2026', 'Ali Çelik', '1.250,50 ₺', '/customers/c1']
		],
		[
			'a sale without a buyer, to the journal of sales',
			{ type: 'sale', counterpartyId: null, counterpartyName: null, amount: 20000 },
			['15.12.2026', null, '20.000 ₺', '/transactions?type=sale']
		],
		[
			'a deposit without a weight',
			{ type: 'deposit', payableWeightKg: null },
			['15.12.2026', 'Ali Çelik', '—', '/customers/c1']
		]
	] as const)('shows %s', (_, fields, expected) => {
		const row = recentRow(entry(fields as Partial<LedgerEntry>));
		expect([row.date, row.name, row.figure, row.href]).toEqual(expected);
	});
});
