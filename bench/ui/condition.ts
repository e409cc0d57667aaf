// A screen's "shown" condition as data: selectors that must match and
// selectors that must not. The page's policy allows no string evaluation, so
// conditions travel as data into WebDriver scripts, and as a generated
// expression into the start-up probe (which is injected as source).
export interface Condition {
	all: string[];
	none?: string[];
	/** At least one of these no longer matches (a list has changed). */
	anyGone?: string[];
}

/** Holds in `doc`; also the body the probe's expression is made from. */
export function holds(condition: Condition, doc: Document = document): boolean {
	return (
		condition.all.every((s) => doc.querySelector(s) !== null) &&
		(condition.none ?? []).every((s) => doc.querySelector(s) === null) &&
		(!condition.anyGone || condition.anyGone.some((s) => doc.querySelector(s) === null))
	);
}

/** The same test as a JavaScript expression, for the probe. */
export function expression(condition: Condition): string {
	const q = (s: string) => `document.querySelector(${JSON.stringify(s)})`;
	return [
		...condition.all.map((s) => `${q(s)} !== null`),
		...(condition.none ?? []).map((s) => `${q(s)} === null`)
	].join(' && ');
}

const HOME_BLOCKS = ['summary', 'activity', 'custody', 'recent', 'balances'];

/** Home with data: the five blocks shown, none of them still on a placeholder. */
export const HOME_READY: Condition = {
	all: HOME_BLOCKS.map((b) => `[data-testid="home-${b}"]`),
	none: HOME_BLOCKS.flatMap((b) => [
		`[data-testid="home-${b}"] [data-slot="skeleton"]`,
		`[data-testid="home-${b}"] [aria-busy="true"]`
	])
};
