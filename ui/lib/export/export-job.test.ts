import ExcelJS from 'exceljs';
import { describe, expect, it } from 'vitest';
import { exportReceiver, runExportJob, type ExportReport } from './export-job';
import type { SheetData } from './sheet-data';
import { PROGRESS_EVERY } from './workbook';

function sheetOf(rows: number, sheetName = 'Hesap ekstresi'): SheetData {
	return {
		sheetName,
		columns: [
			{ header: 'Tarih', format: 'day', width: 12 },
			{ header: 'Kilo', format: 'kilograms' },
			{ header: 'Not', width: 30, wrap: true }
		],
		rows: Array.from({ length: rows }, (_, i) => [
			new Date(Date.UTC(2026, 11, 1)),
			i,
			i % 2 ? `Teslim ${i}` : null
		]),
		orientation: 'landscape',
		organization: 'Karadeniz Fındık'
	};
}

async function run(sheet: SheetData) {
	const reports: { report: ExportReport; transfer: Transferable[] }[] = [];
	await runExportJob(sheet, (report, transfer) => reports.push({ report, transfer }));
	return reports;
}

describe('the export job', () => {
	it.each([
		[0, [0]],
		[1, [1]],
		[PROGRESS_EVERY, [PROGRESS_EVERY]],
		[PROGRESS_EVERY * 2 + 7, [PROGRESS_EVERY, PROGRESS_EVERY * 2, PROGRESS_EVERY * 2 + 7]]
	])('reports the rows written of %i, then hands over the file', async (rows, steps) => {
		const reports = await run(sheetOf(rows));
		const progress = reports.filter((r) => r.report.kind === 'progress').map((r) => r.report);
		expect(progress).toEqual(steps.map((written) => ({ kind: 'progress', written, total: rows })));

		const last = reports.at(-1)!;
		expect(reports.indexOf(last)).toBe(progress.length);
		if (last.report.kind !== 'done') throw new Error(`ended ${last.report.kind}`);
		// The bytes move to the window's thread rather than being copied.
		expect(last.transfer).toEqual([last.report.bytes]);

		const book = new ExcelJS.Workbook();
		await book.xlsx.load(last.report.bytes);
		const sheet = book.worksheets[0];
		expect(sheet.rowCount).toBe(rows + 1);
		expect(book.company).toBe('Karadeniz Fındık');
		if (rows > 1) {
			expect(sheet.getRow(rows + 1).getCell(2)).toMatchObject({
				value: rows - 1,
				numFmt: '#,##0.00'
			});
			expect(sheet.getRow(3).getCell(3).value).toBe('Teslim 1');
			expect(sheet.getRow(2).getCell(3).value).toBeNull();
		}
	});

	it('reports a workbook that cannot be built as a failure, not a throw', async () => {
		const reports = await run({ ...sheetOf(3), rows: [[Symbol('cell') as unknown as string]] });
		expect(reports.at(-1)).toMatchObject({ report: { kind: 'failed' }, transfer: [] });
		expect((reports.at(-1)!.report as { message: string }).message).not.toBe('');
	});

	it('writes the sheet once its last chunk of rows is in', async () => {
		const { rows, ...head } = sheetOf(5);
		const reports: ExportReport[] = [];
		const done = new Promise<void>((resolve) => {
			const receive = exportReceiver((report) => {
				reports.push(report);
				if (report.kind !== 'progress') resolve();
			});
			receive({ kind: 'head', head, total: 5 });
			receive({ kind: 'rows', rows: rows.slice(0, 2) });
			receive({ kind: 'rows', rows: rows.slice(2, 4) });
			expect(reports).toEqual([]);
			receive({ kind: 'rows', rows: rows.slice(4) });
		});
		await done;
		expect(reports.map((r) => r.kind)).toEqual(['progress', 'done']);
		const book = new ExcelJS.Workbook();
		await book.xlsx.load((reports[1] as { bytes: ArrayBuffer }).bytes);
		const kilos = [2, 3, 4, 5, 6].map((r) => book.worksheets[0].getRow(r).getCell(2).value);
		expect(kilos).toEqual([0, 1, 2, 3, 4]);
	});

	it('writes a sheet without rows on its head alone', async () => {
		const head = { ...sheetOf(0), rows: undefined };
		const report = await new Promise<ExportReport>((resolve) =>
			exportReceiver((r) => r.kind !== 'progress' && resolve(r))({ kind: 'head', head, total: 0 })
		);
		expect(report.kind).toBe('done');
	});
});
