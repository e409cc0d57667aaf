import { describe, expect, it } from 'vitest';
import {
	balanceColumns,
	balanceExportLines,
	balancesFileName,
	balancesSheetName
} from './balances-export';

const values = <T>(columns: { value: (r: T) => unknown }[], record: T) =>
	columns.map((c) => c.value(record));

describe('balances export', () => {
	const line = (name: string, kind: 'person' | 'company', amount: number) => ({
		counterpartyId: name,
		name,
		kind,
		amount
	});

	it.each([
		[null, 'borc-alacak-para-2026-12-15', 'Para'],
		['Fındık', 'borc-alacak-findik-2026-12-15', 'Fındık']
	])('the %o view goes to %s, sheet %s', (product, file, sheet) => {
		expect(balancesFileName(product, '2026-12-15')).toBe(file);
		expect(balancesSheetName(product)).toBe(sheet);
	});

	it('lists the receivable side first, then the payable side', () => {
		const lines = balanceExportLines(
			[line('Ali', 'person', 100)],
			'Alacaklarımız',
			[line('Fabrika', 'company', 250.5)],
			'Borçlarımız'
		);
		const money = balanceColumns('money');
		expect(money.map((c) => [c.header, c.format])).toEqual([
			['Taraf', undefined],
			['Müşteri / Firma', undefined],
			['Tür', undefined],
			['Tutar (₺)', 'money']
		]);
		expect(lines.map((l) => values(money, l))).toEqual([
			['Alacaklarımız', 'Ali', 'Kişi', 100],
			['Borçlarımız', 'Fabrika', 'Firma', 250.5]
		]);
		expect(balanceColumns('nut')[3]).toMatchObject({ header: 'Tutar (kg)', format: 'kilograms' });
	});
});
