// The name filter of the balance lists. Ranks are positions in the server's
// order, counted before filtering, so a filtered list keeps its gaps.
import type { BalanceSheetLine } from '$lib/api';
import { toTurkishLower } from '$lib/format';

export interface RankedLine {
	/** From 1. */
	rank: number;
	line: BalanceSheetLine;
}

/** The filter text as compared: trimmed and lower-cased by Turkish rules. */
export function filterKey(text: string): string {
	return toTurkishLower(text.trim());
}

/** The lines whose name contains the filter, with their unfiltered ranks. */
export function filterLines(lines: readonly BalanceSheetLine[], filter: string): RankedLine[] {
	const key = filterKey(filter);
	const ranked = lines.map((line, i) => ({ rank: i + 1, line }));
	return key === '' ? ranked : ranked.filter((r) => toTurkishLower(r.line.name).includes(key));
}
