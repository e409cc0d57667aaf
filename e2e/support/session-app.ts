// Driving the program's session screens the way a user does, for the
// session tests: sign in through the test browser, read the frame.
import assert from 'node:assert/strict';
import { APP_ORIGIN } from './app.ts';
import { nthVisit, planBrowser, browserVisits, type BrowserVisit } from './session-browser-plan.ts';
import { DEMO_PASSWORD } from './session-stack.ts';

type Browser = WebdriverIO.Browser;

export const TIMEOUT = 20_000;

/** Path and query of the page shown. */
export function where(browser: Browser): Promise<string> {
	return browser.execute(() => location.pathname + location.search);
}

export async function waitForPath(browser: Browser, path: string | RegExp): Promise<void> {
	await browser.waitUntil(
		async () => {
			const at = await where(browser);
			return typeof path === 'string' ? at === path : path.test(at);
		},
		{ timeout: TIMEOUT, timeoutMsg: `never reached ${path} (at ${await where(browser)})` }
	);
}

/** The element holding exactly this text (after trimming), of any tag. */
export function byText(browser: Browser, text: string, tag = '*') {
	return browser.$(`//${tag}[normalize-space(.)=${JSON.stringify(text)}]`);
}

/**
 * Waits until `element` takes clicks and has stopped moving: an opening dialog
 * or pop-over animates in and moves with content that arrives, and a click
 * aimed at where it was a moment ago lands on whatever is there now.
 */
export async function waitForSettled(
	browser: Browser,
	element: ReturnType<Browser['$']>
): Promise<void> {
	await element.waitForClickable({ timeout: TIMEOUT });
	const found = await element;
	await browser.waitUntil(
		() =>
			browser.execute(
				async (el: HTMLElement) => {
					const box = () => JSON.stringify(el.getBoundingClientRect());
					const first = box();
					await new Promise((settle) => setTimeout(settle, 150));
					return el.isConnected && box() === first;
				},
				found as unknown as HTMLElement
			),
		{ timeout: TIMEOUT, timeoutMsg: 'the element never stopped moving' }
	);
}

export async function clickText(browser: Browser, text: string, tag = '*'): Promise<void> {
	const element = byText(browser, text, tag);
	await waitForSettled(browser, element);
	await element.click();
}

/** Opens a page of the program by path, as a fresh document. */
export async function open(browser: Browser, path: string): Promise<void> {
	await browser.url(`${APP_ORIGIN}${path}`);
}

/** The sign-in screen's state: start, waiting or signing-in. */
export async function signInState(browser: Browser): Promise<string | null> {
	const screen = browser.$('[data-testid="sign-in"]');
	return (await screen.isExisting()) ? screen.getAttribute('data-state') : null;
}

/**
 * On the sign-in page: presses "Tarayıcıda giriş yap" with the test browser
 * signing in as `email`, and answers the browser's visit.
 */
export async function signInAs(browser: Browser, email: string): Promise<BrowserVisit> {
	await byText(browser, 'Giriş yapın', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	planBrowser({ action: 'sign-in', email, password: DEMO_PASSWORD });
	const before = browserVisits().length;
	await clickText(browser, 'Tarayıcıda giriş yap', 'button');
	const visit = await nthVisit(before + 1);
	assert.equal(visit.callbackStatus, 200);
	return visit;
}

/** The frame is shown: sidebar and header. */
export async function frameShown(browser: Browser): Promise<void> {
	await browser.$('[data-testid="app-main"]').waitForDisplayed({ timeout: TIMEOUT });
}

export async function textOf(browser: Browser, testId: string): Promise<string> {
	const element = browser.$(`[data-testid="${testId}"]`);
	await element.waitForDisplayed({ timeout: TIMEOUT });
	// textContent: WebKit's driver reads clipped (ellipsis) text as empty.
	return String(await element.getProperty('textContent')).trim();
}

/** Signs out through the user menu and waits for the sign-in page. */
export async function signOut(browser: Browser): Promise<void> {
	await browser.$('[data-testid="user-menu"]').click();
	await clickText(browser, 'Çıkış yap', '*[@role="menuitem"]');
	await waitForPath(browser, /^\/sign-in/);
}

/** Sends the program's loopback listener a callback, as a browser would. */
export async function deliverCallback(port: string, query: string): Promise<number> {
	const answer = await fetch(`http://127.0.0.1:${port}/callback?${query}`);
	return answer.status;
}
