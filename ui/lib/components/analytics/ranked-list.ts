// The ranked list's lines: each customer's share of the largest value as a bar.

import { initialsOf } from '$lib/format';

export interface RankedItem {
	counterpartyId: string;
	name: string;
	value: number;
}

export interface RankedLine extends RankedItem {
	href: string;
	initials: string;
	/** Bar length in percent of the full width, 0–100. */
	percent: number;
}

export function rankedLines(items: readonly RankedItem[]): RankedLine[] {
	// A list whose largest value is 0 or below draws every bar empty.
	const largest = Math.max(1, ...items.map((i) => i.value));
	return items.map((item) => ({
		...item,
		href: `/customers/${item.counterpartyId}`,
		initials: initialsOf(item.name),
		percent: Math.min(100, Math.max(0, (item.value / largest) * 100))
	}));
}
