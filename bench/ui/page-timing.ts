// Timings taken inside the page, so WebDriver's round trips stay out of the
// figures: a click in the page starts the clock, DOM mutations are watched
// until the condition holds, then two frames pass (painted). The outcome is
// parked on window and polled.
import type { Condition } from './condition.ts';

type Browser = WebdriverIO.Browser;

/** What starts a timed step: a click on the first element matching `click`
 * (holding exactly `text`, when given); a click on a link to `navigate` (the
 * app's own routing, as from the sidebar); or putting saved markup in place
 * of the children of `replace`, marked data-bench-static (the static baseline). */
export type Action = { click: string; text?: string } | { replace: string } | { navigate: string };

export async function timeInPage(
	browser: Browser,
	action: Action,
	ready: Condition,
	timeoutMs = 180_000
): Promise<number> {
	await browser.execute(
		(action: Action, ready: Condition) => {
			const w = window as unknown as { __bench?: number | string | null; __benchMarkup?: string };
			w.__bench = null;
			const check = () =>
				ready.all.every((s) => document.querySelector(s) !== null) &&
				(ready.none ?? []).every((s) => document.querySelector(s) === null) &&
				(!ready.anyGone || ready.anyGone.some((s) => document.querySelector(s) === null));
			const start = performance.now();
			let done = false;
			const painted = () => {
				done = true;
				observer.disconnect();
				requestAnimationFrame(() =>
					requestAnimationFrame(() => (w.__bench = performance.now() - start))
				);
			};
			const observer = new MutationObserver(() => {
				if (!done && check()) painted();
			});
			observer.observe(document.documentElement, {
				childList: true,
				subtree: true,
				attributes: true,
				characterData: true
			});
			if ('navigate' in action) {
				const link = document.createElement('a');
				link.href = action.navigate;
				document.querySelector('[data-testid="root-page"]')?.append(link);
				link.click();
				link.remove();
			} else if ('click' in action) {
				const target = [...document.querySelectorAll<HTMLElement>(action.click)].find(
					(e) => action.text === undefined || e.textContent?.trim() === action.text
				);
				if (!target) {
					observer.disconnect();
					w.__bench = `nothing to click: ${action.click} ${action.text ?? ''}`;
					return;
				}
				target.click();
			} else {
				const region = document.querySelector(action.replace);
				const template = document.createElement('template');
				template.innerHTML = w.__benchMarkup ?? '';
				region?.replaceChildren(template.content);
				region?.setAttribute('data-bench-static', '');
			}
			if (!done && check()) painted();
		},
		action,
		ready
	);
	let outcome: number | string | null = null;
	await browser.waitUntil(
		async () => {
			outcome = await browser.execute(
				() => (window as unknown as { __bench: number | string | null }).__bench
			);
			return outcome !== null;
		},
		{ timeout: timeoutMs, interval: 25, timeoutMsg: `never shown: ${JSON.stringify(ready)}` }
	);
	if (typeof outcome !== 'number') throw new Error(String(outcome));
	return outcome;
}

/** The markup of `region` as shown now. */
export function markupOf(browser: Browser, region: string): Promise<string> {
	return browser.execute((r: string) => document.querySelector(r)?.innerHTML ?? '', region);
}

/**
 * The static baseline of a screen: the milliseconds to put `markup` (the
 * region's markup once the screen was shown) into `region` and paint it.
 * Leaves the page's own components detached: reload the page afterwards.
 */
export async function timeStaticInsert(
	browser: Browser,
	region: string,
	markup: string
): Promise<number> {
	await browser.execute((markup: string) => {
		(window as unknown as { __benchMarkup: string }).__benchMarkup = markup;
	}, markup);
	return timeInPage(browser, { replace: region }, { all: [`${region}[data-bench-static]`] });
}

/** Waits until `condition` holds in the page. */
export async function waitFor(browser: Browser, condition: Condition, timeout = 180_000) {
	await browser.waitUntil(
		() =>
			browser.execute(
				(c: Condition) =>
					c.all.every((s) => document.querySelector(s) !== null) &&
					(c.none ?? []).every((s) => document.querySelector(s) === null),
				condition
			),
		{ timeout, interval: 20, timeoutMsg: `never held: ${JSON.stringify(condition)}` }
	);
}
