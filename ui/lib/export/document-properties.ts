// Who made the file, as spreadsheet programs show it under the document's
// properties: Ledgora, for the organization, not "Unknown" in Excel.

import type { Workbook } from 'exceljs';

export const APPLICATION = 'Ledgora';

interface ZipWriter {
	append(data: string, options: { name: string }): void;
}

interface AppPartWriter {
	addApp(zip: ZipWriter, model: unknown): Promise<void>;
}

/** Marks the workbook as written by Ledgora for `organization` (none: left empty). */
export function setDocumentProperties(workbook: Workbook, organization: string | null): void {
	workbook.creator = APPLICATION;
	workbook.lastModifiedBy = APPLICATION;
	workbook.company = organization ?? '';
	nameApplication(workbook);
}

/**
 * The writer puts "Microsoft Excel" and Excel's version into docProps/app.xml
 * and has no setting for either; its method writing that part is wrapped on
 * this one workbook. Should a later version lack the method, the file is
 * still written, only with the writer's own name in it.
 */
function nameApplication(workbook: Workbook): void {
	const writer = workbook.xlsx as unknown as Partial<AppPartWriter>;
	if (typeof writer.addApp !== 'function') return;
	const addApp = writer.addApp.bind(writer);
	writer.addApp = (zip, model) =>
		addApp({ append: (xml, options) => zip.append(withOwnApplication(xml), options) }, model);
}

/** The app.xml part naming Ledgora as its application, without another program's version. */
export function withOwnApplication(xml: string): string {
	return xml
		.replace(/<Application>[^<]*<\/Application>/, `<Application>${APPLICATION}</Application>`)
		.replace(/<AppVersion>[^<]*<\/AppVersion>/, '');
}
