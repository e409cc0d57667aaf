// The program under WebDriver with the demo administrator's session: the first
// start signs in through the test browser, which stores the session in the
// keyring, so every later start goes straight to home.
import { readFileSync, readdirSync } from 'node:fs';
import { startApp, type RunningApp } from '../../e2e/support/app.ts';
import { frameShown, signInAs, waitForPath } from '../../e2e/support/session-app.ts';
import { registerTestBrowser } from '../../e2e/support/session-browser-plan.ts';
import { DEMO_USERS } from '../../e2e/support/session-stack.ts';
import { HOME_READY } from './condition.ts';
import { waitFor } from './page-timing.ts';

export async function signInOnce(): Promise<void> {
	registerTestBrowser();
	const app = await startApp();
	try {
		await waitForPath(app.browser, /^\/sign-in/);
		await signInAs(app.browser, DEMO_USERS.admin.email);
		await frameShown(app.browser);
	} finally {
		await stopApp(app);
	}
}

function programRunning(): boolean {
	return readdirSync('/proc').some((entry) => {
		try {
			return (
				/^\d+$/.test(entry) &&
				readFileSync(`/proc/${entry}/comm`, 'utf8').trim() === 'ledgora_desktop'
			);
		} catch {
			return false;
		}
	});
}

/**
 * Stops the program and waits until it has gone: a new start while the old
 * one still holds the application's bus name would be handed to it.
 */
export async function stopApp(app: RunningApp): Promise<void> {
	await app.stop();
	const deadline = Date.now() + 15_000;
	while (programRunning() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
	await new Promise((r) => setTimeout(r, 500));
}

/** A start with the stored session, once home shows its data. */
export async function startAtHome(): Promise<RunningApp> {
	const app = await startApp();
	await waitFor(app.browser, HOME_READY);
	return app;
}
