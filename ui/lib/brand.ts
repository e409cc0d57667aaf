// The hazelnut logo: one body with a thin curved band cut across its lower
// part (even-odd fill), and a leaf at the top right.

export const LOGO_VIEW_BOX = '0 0 32 32';

export const LOGO_BODY_PATH =
	'M16 4C12 7 6 11.5 6 18.5C6 24.5 10.5 28.5 16 28.5C21.5 28.5 26 24.5 26 18.5C26 11.5 20 7 16 4Z' +
	'M6.3 20.2C12 23.6 20 23.6 25.7 20.2L25.5 21.9C19.8 25.2 12.2 25.2 6.5 21.9Z';

export const LOGO_LEAF_PATH = 'M18.8 6.8C20.6 3.4 24.6 2.4 27.6 2.9C27 6.1 24.2 8.6 20.4 8.2Z';

/** The window icon of the document: the logo filled with the brand green. */
export const LOGO_ICON_URL =
	'data:image/svg+xml,' +
	encodeURIComponent(
		`<svg xmlns="http://www.w3.org/2000/svg" viewBox="${LOGO_VIEW_BOX}" fill="#2f6b47">` +
			`<path fill-rule="evenodd" d="${LOGO_BODY_PATH}"/><path d="${LOGO_LEAF_PATH}"/></svg>`
	);

/** Adds the logo as the document's icon (once). */
export function installWindowIcon(doc: Document = document): void {
	if (doc.head.querySelector('link[rel="icon"][data-brand]')) return;
	const link = doc.createElement('link');
	link.rel = 'icon';
	link.type = 'image/svg+xml';
	link.href = LOGO_ICON_URL;
	link.dataset.brand = '';
	doc.head.append(link);
}
