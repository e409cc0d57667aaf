// Who made the file, as spreadsheet programs show it under the document's
// properties: Ledgora, for the organization, not "Unknown" in Excel.

import type { Workbook } from 'exceljs';
import { escapeXml, rewritePart } from './written-parts';

export const APPLICATION = 'Ledgora';

/** Marks the workbook as written by Ledgora for `organization` (none: left empty). */
export function setDocumentProperties(workbook: Workbook, organization: string | null): void {
	workbook.creator = APPLICATION;
	workbook.lastModifiedBy = APPLICATION;
	workbook.company = organization ?? '';
	// The writer names itself ("Microsoft Excel", version 16) and has no setting for it.
	rewritePart(workbook, 'addApp', withOwnApplication);
}

/** The app.xml part naming Ledgora as its application, without another program's version. */
export function withOwnApplication(xml: string): string {
	return xml
		.replace(
			/<Application>[^<]*<\/Application>/,
			`<Application>${escapeXml(APPLICATION)}</Application>`
		)
		.replace(/<AppVersion>[^<]*<\/AppVersion>/, '');
}
