// The static copy of a shown screen: the document's markup without its
// scripts, so the bare window paints the same pixels from the same styles
// (the page's stylesheets stay linked to the asset table).
import { writeFileSync } from 'node:fs';

type Browser = WebdriverIO.Browser;

export async function saveStaticCopy(browser: Browser, file: string): Promise<void> {
	const markup: string = await browser.execute(() => {
		const copy = document.documentElement.cloneNode(true) as HTMLElement;
		for (const e of copy.querySelectorAll('script, link[rel="modulepreload"]')) e.remove();
		return `<!doctype html>\n${copy.outerHTML}`;
	});
	writeFileSync(file, markup);
}
