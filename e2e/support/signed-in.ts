// What the screen tests share: a freshly seeded local stack with the program
// signed in as a demo user for the whole file, and the readings of notifications,
// dialogs and saved downloads they all make.
import { existsSync, readdirSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { startApp, type RunningApp } from './app.ts';
import { TIMEOUT, frameShown, signInAs, waitForPath } from './session-app.ts';
import { registerTestBrowser } from './session-browser-plan.ts';
import { DEMO_USERS, startStack, type Stack } from './session-stack.ts';

type Browser = WebdriverIO.Browser;

/**
 * Starts the stack and the program before the file's tests, signs in as
 * `email` (the demo organization's administrator by default) and hands the
 * program's WebDriver session to `started`; ends both after the file.
 */
export function signedInFile(
	started: (browser: Browser) => void,
	email: string = DEMO_USERS.admin.email
): void {
	let stack: Stack | undefined;
	let app: RunningApp | undefined;
	// Top-level hooks start as they are declared: one hook does it all, in order.
	before(async () => {
		registerTestBrowser();
		stack = await startStack();
		app = await startApp();
		await waitForPath(app.browser, /^\/sign-in/);
		await signInAs(app.browser, email);
		await frameShown(app.browser);
		started(app.browser);
	});
	after(async () => {
		await app?.stop();
		await stack?.dispose();
	});
}

/**
 * A notification with exactly this title. It is looked for in the page, not
 * by what is painted: a notification lives a few seconds, and while the page
 * that comes with it renders, WebDriver's polls wait and may only see it
 * fading out.
 */
export async function toast(browser: Browser, text: string): Promise<void> {
	await browser
		.$(`//*[@data-sonner-toast]//*[normalize-space(.)=${JSON.stringify(text)}]`)
		.waitForExist({ timeout: TIMEOUT, interval: 100, timeoutMsg: `no notification "${text}"` });
}

/** The text of the open dialog matched by `selector`, whitespace folded. */
export async function dialogText(
	browser: Browser,
	selector = '[data-slot="dialog-content"]'
): Promise<string> {
	const dialog = browser.$(selector);
	await dialog.waitForDisplayed({ timeout: TIMEOUT });
	return (await dialog.getText()).replace(/\s+/g, ' ');
}

/** The shell saves downloads here in the test session (no folder is configured). */
export const DOWNLOADS = join(homedir(), 'Downloads');

function savedFiles(): string[] {
	return existsSync(DOWNLOADS) ? readdirSync(DOWNLOADS) : [];
}

/**
 * Runs `start` and waits for a new file whose name matches `name` in the
 * download folder; gives its full path.
 */
export async function savedDownload(
	browser: Browser,
	name: RegExp,
	start: () => Promise<void>
): Promise<string> {
	const before = new Set(savedFiles());
	await start();
	let saved = '';
	await browser.waitUntil(
		() => {
			saved = savedFiles().find((f) => !before.has(f) && name.test(f)) ?? '';
			return saved !== '';
		},
		{ timeout: TIMEOUT, timeoutMsg: `no file like ${name} was saved` }
	);
	return join(DOWNLOADS, saved);
}
