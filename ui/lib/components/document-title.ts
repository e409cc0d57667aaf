/** Suffix every window title carries after the page's own title. */
export const TITLE_SUFFIX = ' · Ledgora';

/** The document title of a page: "Müşteriler" becomes "Müşteriler · Ledgora". */
export function documentTitle(pageTitle: string): string {
	return pageTitle + TITLE_SUFFIX;
}
