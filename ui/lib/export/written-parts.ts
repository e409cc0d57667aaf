// The writer builds some parts of the file with no setting for what we need
// in them (its own name in docProps/app.xml; no hidden filter range in
// xl/workbook.xml). Its methods writing those parts are wrapped on one
// workbook, to change the part's XML on its way into the file. Should a later
// version lack a method, the file is still written, only without the change;
// the tests reading the parts back notice.

import type { Workbook } from 'exceljs';

interface ZipWriter {
	append(data: string, options: { name: string }): void;
}

/** The writer's methods that each append one part. */
export type PartWriter = 'addApp' | 'addWorkbook';

type Writers = Partial<Record<PartWriter, (zip: ZipWriter, model: unknown) => Promise<void>>>;

export function rewritePart(
	workbook: Workbook,
	writer: PartWriter,
	rewrite: (xml: string) => string
): void {
	const writers = workbook.xlsx as unknown as Writers;
	const original = writers[writer];
	if (typeof original !== 'function') return;
	const write = original.bind(writers);
	writers[writer] = (zip, model) =>
		write({ append: (xml, options) => zip.append(rewrite(xml), options) }, model);
}

export function escapeXml(text: string): string {
	return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
