import ExcelJS from 'exceljs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { authState } from '$lib/auth/auth-state.svelte';
import { balanceColumns, balanceExportLines, balancesSheetName } from './balances-export';
import { ROWS_PER_MESSAGE, exportSheet } from './export-sheet';
import { exportJobs } from './jobs.svelte';
import { ExportCancelled, SameThreadWorker, type JobWorker } from './worker-run';

// Node has no web view to download into: keep what would be offered.
const offered = vi.hoisted(() => [] as { data: ArrayBuffer; fileName: string }[]);
vi.mock('./download', () => ({
	offerDownload: (data: ArrayBuffer, fileName: string) => offered.push({ data, fileName })
}));

async function offeredBook(): Promise<ExcelJS.Workbook> {
	const book = new ExcelJS.Workbook();
	await book.xlsx.load(offered[0].data);
	return book;
}

describe('exporting a sheet', () => {
	beforeEach(() => {
		offered.length = 0;
	});
	afterEach(() => {
		authState.organization = null;
	});

	it('exports the nut view of a product whose name has a slash', async () => {
		const product = 'Sivri 1/2 Kalite';
		const lines = balanceExportLines(
			[{ counterpartyId: 'c1', name: 'Ali Çelik', kind: 'person', amount: 120 }],
			'Fındık alacağımız',
			[],
			'Fındık borcumuz'
		);
		const name = await exportSheet({
			fileName: 'borc-alacak-sivri-1-2-kalite-2026-12-15',
			sheetName: balancesSheetName(product),
			records: lines,
			columns: balanceColumns('nut')
		});
		expect(name).toBe('borc-alacak-sivri-1-2-kalite-2026-12-15.xlsx');
		const sheet = (await offeredBook()).worksheets[0];
		expect(sheet.name).toBe('Sivri 1-2 Kalite');
		expect(sheet.getRow(2).getCell(2).value).toBe('Ali Çelik');
		expect(sheet.pageSetup.orientation).toBe('portrait');
	});

	it('names the active organization in the file', async () => {
		authState.organization = { name: 'Karadeniz Fındık' } as typeof authState.organization;
		await exportSheet({
			fileName: 'x',
			sheetName: 'Para',
			records: [],
			columns: balanceColumns('money'),
			orientation: 'landscape'
		});
		const book = await offeredBook();
		expect(book.company).toBe('Karadeniz Fındık');
		expect(book.creator).toBe('Ledgora');
		expect(book.worksheets[0].pageSetup.orientation).toBe('landscape');
	});

	it('lists the export while it runs, with its rows, and unlists it when done', async () => {
		const lines = balanceExportLines(
			Array.from({ length: 3 }, (_, i) => ({
				counterpartyId: `c${i}`,
				name: `Üretici ${i}`,
				kind: 'person' as const,
				amount: i
			})),
			'Alacaklarımız',
			[],
			'Borçlarımız'
		);
		const run = exportSheet({
			fileName: 'borc-alacak-para-2026-12-15',
			sheetName: 'Para',
			records: lines,
			columns: balanceColumns('money')
		});
		expect(exportJobs.list).toMatchObject([
			{ fileName: 'borc-alacak-para-2026-12-15.xlsx', written: 0, total: 3 }
		]);
		await run;
		expect(exportJobs.list).toEqual([]);
		expect(offered).toHaveLength(1);
	});

	it('hands a long sheet to the worker in short messages, every row in order', async () => {
		// Made in one go, a 10,000-line statement's cells would hold the window.
		const records = Array.from({ length: 2 * ROWS_PER_MESSAGE + 1 }, (_, i) => i);
		const sent: number[] = [];
		const recording = (): JobWorker => {
			const worker = new SameThreadWorker();
			const post = worker.postMessage.bind(worker);
			worker.postMessage = (request) => {
				if (request.kind === 'rows') sent.push(request.rows.length);
				post(request);
			};
			return worker;
		};
		await exportSheet(
			{
				fileName: 'uzun',
				sheetName: 'Kilo',
				records,
				columns: [{ header: 'Kilo', value: (n: number) => n, format: 'kilograms' }]
			},
			recording
		);
		expect(sent).toEqual([ROWS_PER_MESSAGE, ROWS_PER_MESSAGE, 1]);
		const rows = (await offeredBook()).worksheets[0].getColumn(1).values.slice(2);
		expect(rows).toEqual(records);
	});

	it('offers nothing and unlists the export when it is cancelled', async () => {
		// A worker still writing when "İptal" is pressed.
		let stopped = false;
		const busy = (): JobWorker => ({
			onmessage: null,
			onerror: null,
			postMessage: () => {},
			terminate: () => (stopped = true)
		});
		const run = exportSheet(
			{ fileName: 'x', sheetName: 'Para', records: [], columns: balanceColumns('money') },
			busy
		);
		exportJobs.list[0].cancel();
		await expect(run).rejects.toBeInstanceOf(ExportCancelled);
		expect(stopped).toBe(true);
		expect(offered).toEqual([]);
		expect(exportJobs.list).toEqual([]);
	});

	it('offers nothing when the worker fails', async () => {
		const failing = (): JobWorker => {
			const worker: JobWorker = {
				onmessage: null,
				onerror: null,
				postMessage: () =>
					setTimeout(() =>
						worker.onmessage?.({ data: { kind: 'failed', message: 'no memory' } } as MessageEvent)
					),
				terminate: () => {}
			};
			return worker;
		};
		await expect(
			exportSheet(
				{ fileName: 'x', sheetName: 'Para', records: [], columns: balanceColumns('money') },
				failing
			)
		).rejects.toThrow('no memory');
		expect(offered).toEqual([]);
		expect(exportJobs.list).toEqual([]);
	});
});
