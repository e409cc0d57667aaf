import ExcelJS from 'exceljs';
import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { workbookBytes } from './workbook';
import { withFilterRange } from './auto-filter';

const NAME = (range: string) =>
	`<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">${range}</definedName>`;

describe('auto-filter range', () => {
	it.each([
		[
			'<sheets/><definedNames><definedName name="x">y</definedName></definedNames><calcPr/>',
			`<sheets/><definedNames>${NAME("'Para'!$A$1:$D$9")}<definedName name="x">y</definedName></definedNames><calcPr/>`
		],
		[
			'<sheets/><calcPr calcId="1"/>',
			`<sheets/><definedNames>${NAME("'Para'!$A$1:$D$9")}</definedNames><calcPr calcId="1"/>`
		]
	])('is named hidden in %s', (xml, expected) => {
		expect(withFilterRange(xml, 0, "'Para'!$A$1:$D$9")).toBe(expected);
	});

	it('covers the header and every row, under a sheet name with "&" in it', async () => {
		const bytes = await workbookBytes({
			sheetName: 'Ali & Veli’nin',
			records: [{ n: 1 }, { n: 2 }],
			columns: [
				{ header: 'A', value: (r: { n: number }) => r.n },
				{ header: 'B', value: (r: { n: number }) => r.n }
			]
		});
		const workbook = await (await JSZip.loadAsync(bytes)).file('xl/workbook.xml')!.async('string');
		expect(workbook).toContain(NAME("'Ali &amp; Veli’nin'!$A$1:$B$3"));
		// Still a workbook the writer itself reads.
		const book = new ExcelJS.Workbook();
		await book.xlsx.load(bytes);
		expect(book.worksheets[0].autoFilter).toBe('A1:B3');
	});
});
