// The program's printouts as paper: with --automation the shell's print_to_pdf
// command prints the page to a PDF file, which is read back with poppler's tools.
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { TIMEOUT } from './session-app.ts';
import { readPdf, type PrintedPage } from './printed.ts';

type Browser = WebdriverIO.Browser;

/** Millimetres to points. */
export const mm = (value: number) => (value * 72) / 25.4;

export const PAPERS = {
	A4: { width: mm(210), height: mm(297) },
	A5: { width: mm(148), height: mm(210) },
	/** The roll's length is the printout's own. */
	roll80: { width: mm(80) }
} as const;

/**
 * Runs `trigger` (something that prints), waits until the page has asked to
 * print (its window.print(), which comes after it named the paper and laid
 * the document out) and has the shell print the page to `fileName`; gives
 * the PDF's path and its pages read back. (A page driven by WebDriver never
 * gets its window.print() to the shell, so the document stays up until then.)
 */
export async function printedPdf(
	browser: Browser,
	fileName: string,
	trigger: () => Promise<void>
): Promise<{ path: string; pages: PrintedPage[] }> {
	const asked: number = await browser.execute(() => {
		const w = window as unknown as { print(): void; __e2ePrintCalls?: number };
		// Counts the page's print requests; printing itself goes on as before.
		if (w.__e2ePrintCalls === undefined) {
			const print = w.print.bind(window);
			w.__e2ePrintCalls = 0;
			w.print = () => {
				w.__e2ePrintCalls! += 1;
				print();
			};
		}
		// An earlier print's document goes as after any print.
		window.dispatchEvent(new Event('afterprint'));
		return w.__e2ePrintCalls;
	});
	await trigger();
	await browser.waitUntil(
		() =>
			browser.execute(
				(asked: number) =>
					(window as unknown as { __e2ePrintCalls?: number }).__e2ePrintCalls! > asked &&
					document.querySelector('body > .print-document') !== null,
				asked
			),
		{ timeout: TIMEOUT, timeoutMsg: `nothing was put up to print for ${fileName}` }
	);
	const key: string = await browser.execute((fileName: string) => {
		const w = window as unknown as {
			__e2ePrints?: Record<string, unknown>;
			__LEDGORA__: { invoke(c: string, a: unknown): Promise<unknown> };
		};
		const parked = (w.__e2ePrints ??= {});
		const key = `${fileName}-${Object.keys(parked).length}`;
		parked[key] = null;
		// Parked as [kind, value]: a result with an `error` key reads as a failed call.
		w.__LEDGORA__.invoke('print_to_pdf', { fileName }).then(
			(path) => (parked[key] = ['ok', path]),
			(error: unknown) => (parked[key] = ['failed', String(error)])
		);
		return key;
	}, fileName);
	let parked: [string, string] | null = null;
	await browser.waitUntil(
		async () => {
			parked = await browser.execute(
				(key: string) =>
					((window as unknown as { __e2ePrints: Record<string, unknown> }).__e2ePrints[key] ??
						null) as never,
				key
			);
			return parked !== null;
		},
		{ timeout: 60_000 + TIMEOUT, interval: 100, timeoutMsg: `${fileName} was never printed` }
	);
	const [kind, value] = parked!;
	if (kind !== 'ok') throw new Error(`print_to_pdf: ${value}`);
	// The test HOME goes with the run: keep the papers to look at when asked.
	const keep = process.env.LEDGORA_KEEP_PRINTS;
	if (keep) {
		mkdirSync(keep, { recursive: true });
		copyFileSync(value, join(keep, basename(value)));
	}
	return { path: value, pages: readPdf(value) };
}

export interface Word {
	text: string;
	xMin: number;
	xMax: number;
	yMin: number;
	yMax: number;
}

/** The words of one page (from 1) with their boxes in points, as pdftotext finds them. */
export function pageWords(pdf: string, page: number): Word[] {
	const result = spawnSync(
		'pdftotext',
		['-bbox', '-f', String(page), '-l', String(page), pdf, '-'],
		{ encoding: 'utf8' }
	);
	if (result.status !== 0) throw new Error(`pdftotext -bbox: ${result.stderr}`);
	const decode = (s: string) =>
		s
			.replace(/&lt;/g, '<')
			.replace(/&gt;/g, '>')
			.replace(/&quot;/g, '"')
			.replace(/&amp;/g, '&');
	return [
		...result.stdout.matchAll(
			/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g
		)
	].map((m) => ({
		xMin: Number(m[1]),
		yMin: Number(m[2]),
		xMax: Number(m[3]),
		yMax: Number(m[4]),
		text: decode(m[5])
	}));
}

/** Whether two words share a line: their boxes overlap by half the lower one's height. */
function sameLine(a: Word, b: Word): boolean {
	const overlap = Math.min(a.yMax, b.yMax) - Math.max(a.yMin, b.yMin);
	return overlap > 0.5 * Math.min(a.yMax - a.yMin, b.yMax - b.yMin);
}

/**
 * Words that run into each other on a line or past the page's printable
 * width: the marks of text that did not fit its place and was not clipped.
 */
export function crowdedWords(words: Word[], pageWidth: number, sideMarginPt: number): string[] {
	const faults: string[] = [];
	for (const w of words) {
		if (w.xMin < sideMarginPt - 1 || w.xMax > pageWidth - sideMarginPt + 1)
			faults.push(`"${w.text}" reaches into the margin (${w.xMin}–${w.xMax})`);
	}
	for (let i = 0; i < words.length; i++) {
		for (let j = i + 1; j < words.length; j++) {
			const [a, b] = [words[i], words[j]];
			if (sameLine(a, b) && a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5)
				faults.push(`"${a.text}" and "${b.text}" overlap`);
		}
	}
	return faults;
}

/**
 * Each place where `text` is printed, as one box. Spaces are not compared:
 * pdftotext splits a word where the font changes (the ₺ sign comes from another).
 */
export function phraseBoxes(words: Word[], text: string): Word[] {
	const target = text.replace(/\s+/g, '');
	const found: Word[] = [];
	for (let i = 0; i < words.length; i++) {
		let joined = '';
		let j = i;
		while (j < words.length && target.startsWith(joined + words[j].text)) joined += words[j++].text;
		if (joined !== target) continue;
		const run = words.slice(i, j);
		found.push({
			text,
			xMin: Math.min(...run.map((w) => w.xMin)),
			xMax: Math.max(...run.map((w) => w.xMax)),
			yMin: Math.min(...run.map((w) => w.yMin)),
			yMax: Math.max(...run.map((w) => w.yMax))
		});
	}
	return found;
}

/**
 * Amounts that do not end where their column does. A right-aligned cell's
 * text that is too wide starts at the cell's left and runs out on the right,
 * where the cell clips it (the PDF keeps the glyphs up to the cut), so every
 * figure below the column heads (right-aligned like the amounts) must end at
 * a head's right edge.
 */
export function misalignedAmounts(words: Word[], columnHead: string): string[] {
	const heads = phraseBoxes(words, columnHead);
	if (heads.length === 0) return [`no column head "${columnHead}"`];
	const below = Math.max(...heads.map((h) => h.yMax));
	const edges = heads.map((h) => h.xMax);
	// Figures with a separator: a cut one keeps at least its first group and a dot.
	return words
		.filter((w) => (w.yMin + w.yMax) / 2 > below && /^-?\d{1,3}([.,]\d*)+$/.test(w.text))
		.filter((w) => !edges.some((edge) => Math.abs(w.xMax - edge) < 1))
		.map((w) => `"${w.text}" ends at ${w.xMax}, the columns at ${edges.join(', ')}`);
}
