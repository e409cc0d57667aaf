import ExcelJS from 'exceljs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json, type Recorded } from '$lib/api/fake-fetch';
import type { LedgerEntry } from '$lib/ledger';
import { exportJournal, readJournalForExport } from './journal-export';

// Node has no web view to download into: keep what would be offered.
const offered = vi.hoisted(() => [] as { data: ArrayBuffer; fileName: string; type: string }[]);
vi.mock('./download', () => ({
	offerDownload: (data: ArrayBuffer, fileName: string, type: string) =>
		offered.push({ data, fileName, type })
}));

const entry = (n: number): LedgerEntry => ({
	id: `e${n}`,
	type: 'deposit',
	version: 1,
	entryDate: '2026-12-01',
	counterpartyId: 'c1',
	counterpartyName: 'Ali Çelik',
	grossWeightKg: n
});

/** A journal of `total` entries, paged as the server pages it. */
function journalOf(total: number) {
	return fakeFetch(async (request: Recorded) => {
		const q = new URL(request.url).searchParams;
		const page = Number(q.get('page'));
		const size = Number(q.get('size'));
		const items = Array.from({ length: Math.max(0, Math.min(size, total - page * size)) }, (_, i) =>
			entry(page * size + i)
		);
		return json(200, {
			data: { items, page, size, totalItems: total, totalPages: Math.ceil(total / size) }
		});
	});
}

const pagesAsked = (requests: Recorded[]) =>
	requests.map((r) => Number(new URL(r.url).searchParams.get('page')));

describe('journal export', () => {
	beforeEach(() => {
		configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' });
		offered.length = 0;
	});
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		[0, [0], 0],
		[100, [0], 100],
		[101, [0, 1], 101],
		[230, [0, 1, 2], 230],
		[7000, Array.from({ length: 50 }, (_, i) => i), 5000]
	])('a journal of %i reads pages %o and keeps %i', async (total, pages, kept) => {
		const { requests } = journalOf(total);
		const entries = await readJournalForExport({
			from: '2026-08-01',
			to: '2026-12-16',
			type: 'deposit'
		});
		expect(pagesAsked(requests)).toEqual(pages);
		expect(entries).toHaveLength(kept);
		expect(entries[0]?.id).toBe(total ? 'e0' : undefined);
		const query = new URL(requests[0].url).searchParams;
		expect(Object.fromEntries(query)).toEqual({
			from: '2026-08-01',
			to: '2026-12-16',
			type: 'deposit',
			page: '0',
			size: '100'
		});
	});

	it('writes every read entry under the header as "islemler-{today}.xlsx"', async () => {
		journalOf(230);
		const name = await exportJournal({ counterpartyId: 'c1' }, '2026-12-15');
		expect(name).toBe('islemler-2026-12-15.xlsx');
		expect(offered).toHaveLength(1);
		expect(offered[0].fileName).toBe('islemler-2026-12-15.xlsx');
		expect(offered[0].type).toBe(
			'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'
		);

		const workbook = new ExcelJS.Workbook();
		await workbook.xlsx.load(offered[0].data);
		const sheet = workbook.getWorksheet('İşlemler')!;
		expect(sheet.rowCount).toBe(231);
		expect(sheet.getRow(2).getCell(5).value).toBe(0);
		expect(sheet.getRow(231).getCell(5).value).toBe(229);
		// Ten columns print across a landscape page; the notes wrap inside theirs.
		expect(sheet.pageSetup).toMatchObject({ orientation: 'landscape', fitToWidth: 1 });
		expect(sheet.getColumn(10).alignment).toMatchObject({ wrapText: true });
	});

	it('writes each field in its column, a sale without buyer as "Alıcısız satış"', async () => {
		const sale: LedgerEntry = {
			id: 's1',
			type: 'sale',
			version: 3,
			entryDate: '2026-12-14',
			counterpartyId: null,
			counterpartyName: null,
			grossWeightKg: 500,
			yieldRate: 51.25,
			payableWeightKg: 512.5,
			unitPrice: 48,
			amount: 24600,
			voucherNo: 'F-12',
			notes: 'Tombul'
		};
		const payout: LedgerEntry = {
			id: 'p1',
			type: 'payout',
			version: 1,
			entryDate: '2026-12-13',
			counterpartyId: 'c1',
			counterpartyName: 'Ali Çelik',
			grossWeightKg: 0,
			amount: 1500,
			voucherNo: '',
			notes: null
		};
		fakeFetch(
			json(200, {
				data: { items: [sale, payout], page: 0, size: 100, totalItems: 2, totalPages: 1 }
			})
		);
		await exportJournal({}, '2026-12-15');

		const workbook = new ExcelJS.Workbook();
		await workbook.xlsx.load(offered[0].data);
		const sheet = workbook.worksheets[0];
		const cells = (r: number) =>
			Array.from({ length: 10 }, (_, i) => {
				const value = sheet.getRow(r).getCell(i + 1).value;
				return value instanceof Date ? value.toISOString().slice(0, 10) : value;
			});
		expect(cells(1)).toEqual([
			'Tarih',
			'Müşteri',
			'İşlem',
			'Fiş no',
			'Kilo',
			'Randıman',
			'Esas kilo',
			'Fiyat (₺/kg)',
			'Tutar (₺)',
			'Not'
		]);
		expect(cells(2)).toEqual([
			'2026-12-14',
			'Alıcısız satış',
			'Fındık satıldı',
			'F-12',
			500,
			51.25,
			512.5,
			48,
			24600,
			'Tombul'
		]);
		expect(cells(3)).toEqual([
			'2026-12-13',
			'Ali Çelik',
			'Ödeme yapıldı',
			null,
			0,
			null,
			null,
			null,
			1500,
			null
		]);
		expect(sheet.columns.map((c) => c.width)).toEqual([12, 24, 16, 10, 14, 10, 14, 14, 16, 30]);
	});

	it('offers nothing when a page cannot be read', async () => {
		let n = 0;
		fakeFetch(async () =>
			n++ === 0
				? json(200, {
						data: { items: [entry(1)], page: 0, size: 100, totalItems: 150, totalPages: 2 }
					})
				: json(500, { error: { key: 'INTERNAL_ERROR', message: 'x' } })
		);
		await expect(exportJournal({}, '2026-12-15')).rejects.toThrow();
		expect(offered).toHaveLength(0);
	});
});
