import ExcelJS from 'exceljs';
import { describe, expect, it } from 'vitest';
import { FALLBACK_SHEET_NAME, SHEET_NAME_LIMIT, sheetTitle } from './sheet-name';

describe('sheet names', () => {
	it.each([
		['Para', 'Para'],
		['Fındık', 'Fındık'],
		['Sivri 1/2 Kalite', 'Sivri 1-2 Kalite'],
		['Tombul [2026]', 'Tombul (2026)'],
		['A*B?C:D\\E/F', 'A-B-C-D-E-F'],
		["'Giresun'un Tombulu'", 'Giresun’un Tombulu'],
		["''", FALLBACK_SHEET_NAME],
		['', FALLBACK_SHEET_NAME],
		['   ', FALLBACK_SHEET_NAME],
		['Kalite\n2', 'Kalite 2'],
		['Giresun Tombul Kabuklu Fındık Ürünü 2026', 'Giresun Tombul Kabuklu Fındık Ü'],
		// Cut at 31, then the space before the cut goes.
		['Giresun Tombul Kabuklu Fındık  Ürünü', 'Giresun Tombul Kabuklu Fındık'],
		// A character outside the basic plane is never cut in half.
		['Fındık Fındık Fındık Fındık ab🌰', 'Fındık Fındık Fındık Fındık ab'],
		['History', 'History (2)'],
		['HISTORY', 'HISTORY (2)']
	])('%o is named %o', (name, title) => {
		expect(sheetTitle(name)).toBe(title);
		expect(title.length).toBeLessThanOrEqual(SHEET_NAME_LIMIT);
	});

	it.each([
		['Para', ['Para'], 'Para (2)'],
		['para', ['PARA', 'Para (2)'], 'para (3)'],
		['Sivri 1/2', ['Sivri 1-2'], 'Sivri 1-2 (2)'],
		[
			'Giresun Tombul Kabuklu Fındık Ü',
			['giresun tombul kabuklu fındık ü'],
			'Giresun Tombul Kabuklu Fınd (2)'
		],
		['Fındık', ['Para'], 'Fındık']
	])('%o next to %o is %o', (name, taken, title) => {
		expect(sheetTitle(name, taken)).toBe(title);
	});

	it('gives names the writer accepts, one workbook for all', () => {
		const workbook = new ExcelJS.Workbook();
		const names = [
			'Sivri 1/2',
			'Sivri 1-2',
			"'x'",
			'[]',
			'History',
			'a'.repeat(40),
			'A'.repeat(40)
		];
		const taken: string[] = [];
		for (const name of names) {
			const title = sheetTitle(name, taken);
			expect(() => workbook.addWorksheet(title)).not.toThrow();
			taken.push(title);
		}
		expect(workbook.worksheets.map((s) => s.name)).toEqual(taken);
	});
});
