// take-screenshot OUT.png: the screenshot the metainfo names, from this build's
// real window signed in to a freshly seeded local stack: the home page with
// the demo station's figures, at the window's first-start size. Runs in a
// throw-away desktop session (scripts/test-env); the program must allow
// --automation (the local build does).
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { startApp } from '../../e2e/support/app.ts';
import { TIMEOUT, frameShown, signInAs, waitForPath } from '../../e2e/support/session-app.ts';
import { registerTestBrowser } from '../../e2e/support/session-browser-plan.ts';
import { DEMO_USERS, startStack } from '../../e2e/support/session-stack.ts';

if (!process.argv[2]) throw new Error('usage: take-screenshot OUT.png');
const out = resolve(process.argv[2]);
mkdirSync(dirname(out), { recursive: true });

registerTestBrowser();
const stack = await startStack();
try {
	const app = await startApp();
	try {
		const browser = app.browser;
		await waitForPath(browser, /^\/sign-in/);
		await signInAs(browser, DEMO_USERS.admin.email);
		await frameShown(browser);
		// Home has settled when its recent entries show and no block is still loading.
		await browser.waitUntil(
			() =>
				browser.execute(
					() =>
						!!document.querySelector('[data-testid="recent-row"]') &&
						!document.querySelector('[data-slot="skeleton"]')
				),
			{ timeout: TIMEOUT * 3, timeoutMsg: 'home never settled' }
		);
		await browser.pause(500); // the last frame reaches the screen a little later
		await browser.saveScreenshot(out);
		console.log(`take-screenshot: ${out}`);
	} finally {
		await app.stop();
	}
} finally {
	await stack.dispose();
}
