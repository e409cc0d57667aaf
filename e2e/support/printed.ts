// A workbook as LibreOffice prints it (a PDF from `soffice --convert-to pdf`,
// read with poppler's pdfinfo and pdftotext), and the workbook's XML parts.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import JSZip from 'jszip';

function run(command: string, args: string[], timeout = 60_000): string {
	const result = spawnSync(command, args, { encoding: 'utf8', timeout });
	if (result.error) throw new Error(`${command}: ${result.error.message}`);
	if (result.status !== 0) throw new Error(`${command} exited ${result.status}: ${result.stderr}`);
	return result.stdout;
}

export interface PrintedPage {
	/** In points. */
	width: number;
	height: number;
	/** The page's text, laid out as printed; empty lines dropped. */
	lines: string[];
}

/** The workbook converted by LibreOffice to `format` (pdf, ods); gives the new file's path. */
function convert(xlsx: string, format: 'pdf' | 'ods'): string {
	const out = mkdtempSync(join(tmpdir(), 'ledgora-printed-'));
	// A profile of its own: no clash with a LibreOffice the user has open.
	const profile = pathToFileURL(join(out, 'profile')).href;
	run(
		'soffice',
		[
			`-env:UserInstallation=${profile}`,
			'--headless',
			'--norestore',
			'--convert-to',
			format,
			'--outdir',
			out,
			xlsx
		],
		180_000
	);
	const converted = join(out, basename(xlsx).replace(/\.xlsx$/i, `.${format}`));
	if (!existsSync(converted)) throw new Error(`LibreOffice wrote no ${converted}`);
	return converted;
}

/** Prints the workbook to PDF with LibreOffice and reads every page back. */
export function printWorkbook(xlsx: string): PrintedPage[] {
	return readPdf(convert(xlsx, 'pdf'));
}

/** Every page of a PDF: its size and its text as laid out. */
export function readPdf(pdf: string): PrintedPage[] {
	const pages = Number(/^Pages:\s+(\d+)/m.exec(run('pdfinfo', [pdf]))?.[1] ?? 0);
	const sizes = [
		...run('pdfinfo', ['-f', '1', '-l', String(pages), pdf]).matchAll(
			/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm
		)
	].map((m) => ({ width: Number(m[1]), height: Number(m[2]) }));
	return sizes.map((size, i) => ({
		...size,
		lines: run('pdftotext', ['-layout', '-f', String(i + 1), '-l', String(i + 1), pdf, '-'])
			.split('\n')
			.map((l) => l.trimEnd())
			.filter((l) => l.trim() !== '')
	}));
}

/** A4 in points, portrait. */
export const A4 = { width: 595.28, height: 841.89 };

export function isA4(page: PrintedPage, orientation: 'portrait' | 'landscape'): boolean {
	const [w, h] = orientation === 'portrait' ? [A4.width, A4.height] : [A4.height, A4.width];
	return Math.abs(page.width - w) < 1 && Math.abs(page.height - h) < 1;
}

/** The text of a part of the workbook (a zip), such as "xl/workbook.xml". */
export async function workbookPart(xlsx: string, part: string): Promise<string> {
	const zip = await JSZip.loadAsync(readFileSync(xlsx));
	const file = zip.file(part);
	if (!file) throw new Error(`${xlsx} has no ${part}`);
	return file.async('string');
}

/** The range LibreOffice shows filter buttons on, as it reads the workbook; null for none. */
export async function filterRange(xlsx: string): Promise<string | null> {
	const zip = await JSZip.loadAsync(readFileSync(convert(xlsx, 'ods')));
	const content = (await zip.file('content.xml')?.async('string')) ?? '';
	const range = /<table:database-range [^>]*>/.exec(content)?.[0] ?? '';
	if (!range.includes('table:display-filter-buttons="true"')) return null;
	return /table:target-range-address="([^"]*)"/.exec(range)?.[1] ?? null;
}
