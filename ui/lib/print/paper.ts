// The papers the printouts go on, with the margins the shell prints with.
// WebKitGTK (2.50) ignores @page sizes and margins and lays a print out at
// 1.25 CSS px per point of the printable area, scaled to the paper: a
// laid-out millimetre is 0.9375 mm on paper. So each printout cuts its own
// pages, every part with a fixed height in laid-out millimetres.

export type PaperId = 'a4' | 'a5' | 'roll80';

export interface Paper {
	id: PaperId;
	widthMm: number;
	/** A roll's page is as long as its printout (rollLengthMm); this is the longest one page holds. */
	heightMm: number;
	topMm: number;
	sideMm: number;
	bottomMm: number;
}

export const PAPERS: Readonly<Record<PaperId, Paper>> = {
	a4: { id: 'a4', widthMm: 210, heightMm: 297, topMm: 12, sideMm: 12, bottomMm: 16 },
	a5: { id: 'a5', widthMm: 148, heightMm: 210, topMm: 10, sideMm: 10, bottomMm: 10 },
	roll80: { id: 'roll80', widthMm: 80, heightMm: 210, topMm: 4, sideMm: 4, bottomMm: 4 }
};

/** Paper millimetres to laid-out millimetres (96 px per inch laid out, 1.25 px per point). */
export const LAYOUT_PER_PAPER_MM = (1.25 * 72) / 96;

// WebKit rounds the laid-out page to whole pixels: a page exactly as tall as
// the printable area spills an empty sheet after it.
const SPARE_MM = 0.5;

/** The height one printed page may fill, in laid-out millimetres. */
export function pageHeightMm(paper: Paper): number {
	return (paper.heightMm - paper.topMm - paper.bottomMm) * LAYOUT_PER_PAPER_MM - SPARE_MM;
}

/** What a roll's page may be, as the shell takes it. */
export const ROLL_LENGTH_MM = { min: 40, max: 1000 } as const;

/**
 * The length of roll paper that holds a printout `contentMm` tall (laid out):
 * the content on paper, the margins and WebKit's rounding, in whole
 * millimetres, so a slip does not feed a sheet's worth of blank paper.
 */
export function rollLengthMm(paper: Paper, contentMm: number): number {
	const length = Math.ceil(
		(contentMm + SPARE_MM) / LAYOUT_PER_PAPER_MM + paper.topMm + paper.bottomMm
	);
	return Math.min(ROLL_LENGTH_MM.max, Math.max(ROLL_LENGTH_MM.min, length));
}

/** The printable width of one page, in laid-out millimetres. */
export function pageWidthMm(paper: Paper): number {
	return (paper.widthMm - 2 * paper.sideMm) * LAYOUT_PER_PAPER_MM;
}

const twoDecimals = new Intl.NumberFormat('tr-TR', {
	minimumFractionDigits: 2,
	maximumFractionDigits: 2
});

/** Paper always shows two decimals: 1234.5 → "1.234,50"; no sign on a zero. */
export function paperNumber(value: number): string {
	const text = twoDecimals.format(value);
	return /^-[0,.]+$/.test(text) ? text.slice(1) : text;
}
