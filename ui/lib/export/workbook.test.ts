import ExcelJS from 'exceljs';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { dayCell, type ExportColumn } from './columns';
import { workbookBytes, xlsxFileName } from './workbook';

interface Row {
	day: string | null;
	name: string | null;
	kg: number | null;
	price?: number;
	rate: number | null;
}

const COLUMNS: ExportColumn<Row>[] = [
	{ header: 'Tarih', value: (r) => dayCell(r.day), format: 'day', width: 12 },
	{ header: 'Ad', value: (r) => r.name },
	{ header: 'Kilo', value: (r) => r.kg, format: 'kilograms', width: 9.5 },
	{ header: 'Fiyat', value: (r) => r.price, format: 'money' },
	{ header: 'Randıman', value: (r) => r.rate, format: 'yield', width: 10 }
];

const NOTES: ExportColumn<{ day: string; note: string | null }>[] = [
	{ header: 'Tarih', value: (r) => dayCell(r.day), format: 'day', width: 12 },
	{ header: 'Not', value: (r) => r.note, width: 10, wrap: true }
];

async function readBack(bytes: ArrayBuffer) {
	const workbook = new ExcelJS.Workbook();
	await workbook.xlsx.load(bytes);
	expect(workbook.worksheets).toHaveLength(1);
	return workbook.worksheets[0];
}

describe('export workbook', () => {
	it('writes a bold frozen header, widths, formats and empty cells for nothing', async () => {
		const rows: Row[] = [
			{ day: '2026-12-15', name: 'Ali Çelik', kg: 1234.5, price: 42.75, rate: 52.5 },
			{ day: null, name: '', kg: 0, rate: null },
			{ day: '2026-12-01T10:00:00Z', name: 'Ayşe', kg: null, price: 0, rate: 0 }
		];
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'İşlemler', records: rows, columns: COLUMNS })
		);

		expect(sheet.name).toBe('İşlemler');
		expect(sheet.views[0]).toMatchObject({ state: 'frozen', ySplit: 1 });
		expect(sheet.columns.map((c) => c.width)).toEqual([12, 14, 9.5, 14, 10]);
		expect(sheet.rowCount).toBe(4);

		const header = sheet.getRow(1);
		expect([1, 2, 3, 4, 5].map((i) => header.getCell(i).value)).toEqual([
			'Tarih',
			'Ad',
			'Kilo',
			'Fiyat',
			'Randıman'
		]);
		expect([1, 2, 3, 4, 5].every((i) => header.getCell(i).font?.bold === true)).toBe(true);

		const first = sheet.getRow(2);
		expect((first.getCell(1).value as Date).toISOString()).toBe('2026-12-15T00:00:00.000Z');
		expect(first.getCell(1).numFmt).toBe('dd.mm.yyyy');
		expect(first.getCell(2).value).toBe('Ali Çelik');
		expect(first.getCell(3)).toMatchObject({ value: 1234.5, numFmt: '#,##0.00' });
		expect(first.getCell(4)).toMatchObject({ value: 42.75, numFmt: '#,##0.00 ₺' });
		expect(first.getCell(5)).toMatchObject({ value: 52.5, numFmt: '0.00' });

		// None and '' leave the cell empty; 0 is written as 0.
		const second = sheet.getRow(3);
		expect([1, 2, 4, 5].map((i) => second.getCell(i).value)).toEqual([null, null, null, null]);
		expect(second.getCell(3)).toMatchObject({ value: 0, numFmt: '#,##0.00' });

		const third = sheet.getRow(4);
		expect((third.getCell(1).value as Date).toISOString()).toBe('2026-12-01T00:00:00.000Z');
		expect(third.getCell(3).value).toBeNull();
		expect(third.getCell(4)).toMatchObject({ value: 0, numFmt: '#,##0.00 ₺' });
		expect(third.getCell(5)).toMatchObject({ value: 0, numFmt: '0.00' });
	});

	it('writes only the header when there is nothing to list', async () => {
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'Boş', records: [], columns: COLUMNS })
		);
		expect(sheet.rowCount).toBe(1);
		expect(sheet.getRow(1).getCell(1).value).toBe('Tarih');
	});

	it('cuts a long sheet name to 31 characters', async () => {
		const name = 'Giresun Tombul Kabuklu Fındık Ürünü 2026';
		const sheet = await readBack(
			await workbookBytes({ sheetName: name, records: [], columns: COLUMNS })
		);
		expect(sheet.name).toBe(name.slice(0, 31));
	});

	it('names the sheet of a product whose name spreadsheets forbid', async () => {
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'Sivri 1/2 Kalite', records: [], columns: COLUMNS })
		);
		expect(sheet.name).toBe('Sivri 1-2 Kalite');
	});

	it("writes the header in the sheet's font, made bold", async () => {
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'Para', records: [], columns: COLUMNS })
		);
		for (let i = 1; i <= COLUMNS.length; i++) {
			expect(sheet.getRow(1).getCell(i).font).toMatchObject({
				name: 'Calibri',
				size: 11,
				bold: true
			});
		}
	});

	it('wraps a header longer than its column onto a taller header row', async () => {
		const columns: ExportColumn<Row>[] = [
			{ header: 'Tarih', value: (r) => dayCell(r.day), width: 12 },
			{ header: 'Bakiye (₺, + borcumuz / − alacağımız)', value: (r) => r.kg, width: 30 }
		];
		const long = await readBack(await workbookBytes({ sheetName: 'Ekstre', records: [], columns }));
		expect(long.getRow(1).getCell(2).alignment).toMatchObject({ wrapText: true });
		expect(long.getRow(1).height).toBe(30);

		const short = await readBack(
			await workbookBytes({ sheetName: 'Para', records: [], columns: COLUMNS })
		);
		expect(short.getRow(1).height).toBeUndefined();
	});

	it.each(['portrait', 'landscape'] as const)(
		'prints %s on A4, one page wide, the header on every page',
		async (orientation) => {
			const records = [{ day: '2026-12-15', name: 'Ali', kg: 1, rate: null }];
			const sheet = await readBack(
				await workbookBytes({ sheetName: 'Para', records, columns: COLUMNS, orientation })
			);
			expect(sheet.pageSetup).toMatchObject({
				paperSize: 9,
				orientation,
				fitToPage: true,
				fitToWidth: 1,
				fitToHeight: 0,
				printTitlesRow: '1:1'
			});
			expect(sheet.headerFooter.oddFooter).toBe('&L&A&RSayfa &P / &N');
			// The filter buttons sit on the header and cover every row.
			expect(sheet.autoFilter).toBe('A1:E2');
		}
	);

	it('prints portrait when no orientation is given', async () => {
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'Para', records: [], columns: COLUMNS })
		);
		expect(sheet.pageSetup.orientation).toBe('portrait');
		expect(sheet.autoFilter).toBe('A1:E1');
	});

	it('wraps long notes and makes their rows tall enough for every line', async () => {
		const records = [
			{ day: '2026-12-14', note: 'kısa' },
			{ day: '2026-12-15', note: 'iki satır tutan not' },
			{ day: '2026-12-16', note: null }
		];
		const sheet = await readBack(
			await workbookBytes({ sheetName: 'Notlar', records, columns: NOTES })
		);
		expect(sheet.getRow(2).getCell(2).alignment).toMatchObject({ wrapText: true });
		expect(sheet.getRow(3).getCell(2).alignment).toMatchObject({ wrapText: true });
		expect(sheet.getRow(3).getCell(1).alignment).toMatchObject({ vertical: 'top' });
		expect(sheet.getRow(3).getCell(1).alignment?.wrapText).toBeFalsy();
		expect([2, 3, 4].map((r) => sheet.getRow(r).height)).toEqual([undefined, 30, undefined]);
	});

	it('tells who made the file: Ledgora, for the organization', async () => {
		const bytes = await workbookBytes({
			sheetName: 'Para',
			records: [],
			columns: COLUMNS,
			organization: 'Yılmaz & Oğulları Fındık'
		});
		const book = new ExcelJS.Workbook();
		await book.xlsx.load(bytes);
		expect(book.creator).toBe('Ledgora');
		expect(book.lastModifiedBy).toBe('Ledgora');
		expect(book.company).toBe('Yılmaz & Oğulları Fındık');

		const app = await (await JSZip.loadAsync(bytes)).file('docProps/app.xml')!.async('string');
		expect(app).toContain('<Application>Ledgora</Application>');
		expect(app).not.toContain('Microsoft');
		expect(app).not.toContain('AppVersion');
		expect(app).toContain('<Company>Yılmaz &amp; Oğulları Fındık</Company>');
	});

	it('leaves the organization empty when there is none', async () => {
		const book = new ExcelJS.Workbook();
		await book.xlsx.load(await workbookBytes({ sheetName: 'Para', records: [], columns: COLUMNS }));
		expect(book.creator).toBe('Ledgora');
		expect(book.company ?? '').toBe('');
	});

	it.each([
		['islemler-2026-12-15', 'islemler-2026-12-15.xlsx'],
		['islemler-2026-12-15.xlsx', 'islemler-2026-12-15.xlsx'],
		['RAPOR.XLSX', 'RAPOR.XLSX'],
		['rapor.xls', 'rapor.xls.xlsx']
	])('file %s is saved as %s', (name, file) => {
		expect(xlsxFileName(name)).toBe(file);
	});
});
