// What the decimal amount input does with its text: regroup it while typing,
// keep the caret where the user meant it, and read the number out of it.

import { groupDecimalInput, parseDecimalParts } from '$lib/format';

const upToTwo = new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 });
const exactlyTwo = new Intl.NumberFormat('tr-TR', {
	minimumFractionDigits: 2,
	maximumFractionDigits: 2
});

export const NOT_A_NUMBER = 'Geçerli bir sayı yazın.';

/** The error for a number with more decimals than allowed. */
export function tooManyDecimals(maxDecimals: number): string {
	return maxDecimals === 0 ? 'Küsurat girmeyin.' : `En fazla ${maxDecimals} ondalık basamak girin.`;
}

/** How a value shows when the field does not hold the user's own text. */
export function displayDecimal(value: number | null | undefined, fixed: boolean): string {
	if (value === null || value === undefined || !Number.isFinite(value)) return '';
	return (fixed ? exactlyTwo : upToTwo).format(value);
}

export interface Regrouped {
	text: string;
	/** Where the caret goes in the new text. */
	caret: number;
}

/**
 * The typed text regrouped the Turkish way, with the caret after as many
 * digits as stood before it; null when the text stays as typed.
 */
export function regroup(text: string, caret: number): Regrouped | null {
	const grouped = groupDecimalInput(text);
	if (grouped === null || grouped === text) return null;
	const before = text.slice(0, caret);
	const digits = before.replace(/\D/g, '').length;
	let at = 0;
	for (let seen = 0; at < grouped.length && seen < digits; at++) {
		if (/\d/.test(grouped[at])) seen++;
	}
	// Leading zeros dropped by the regrouping leave fewer digits to count.
	if (/[.,]$/.test(before) && grouped[at] === ',') at++;
	return { text: grouped, caret: at };
}

export type Reading = { value: number | null; error: null } | { value: null; error: string };

/** The number in the text, or the error that the form shows under the field. */
export function readDecimal(text: string, maxDecimals: number): Reading {
	const normalised = groupDecimalInput(text) ?? text;
	const trimmed = normalised.replace(/[.,]$/, '');
	if (trimmed.trim() === '') return { value: null, error: null };
	const parts = parseDecimalParts(trimmed);
	if (parts === null) return { value: null, error: NOT_A_NUMBER };
	// Decimals as typed: "0,500" asks for a third one even though it reads 0,5.
	if (parts.decimals > maxDecimals) return { value: null, error: tooManyDecimals(maxDecimals) };
	return { value: parts.value, error: null };
}
