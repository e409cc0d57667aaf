// The embedded UI runs under a strict content policy sent by the shell: a
// script injected into the page does not run, and every screen works
// without a single policy violation.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { TIMEOUT, waitForPath } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

type Watched = Window & { __violations?: string[]; __injected?: string[] };

/** Starts recording the policy violations of this document. */
async function watchViolations(): Promise<void> {
	await browser.execute(() => {
		const w = window as Watched;
		if (w.__violations) return;
		w.__violations = [];
		document.addEventListener('securitypolicyviolation', (event) =>
			w.__violations!.push(`${event.effectiveDirective} ${event.blockedURI}`)
		);
	});
}

function violations(): Promise<string[]> {
	return browser.execute(() => (window as Watched).__violations ?? []);
}

it('sends the policy with the start page', async () => {
	const policy = await browser.execute(() => {
		const xhr = new XMLHttpRequest();
		xhr.open('GET', '/', false);
		xhr.send();
		return xhr.getResponseHeader('Content-Security-Policy') ?? '';
	});
	const scripts = policy.split(';').find((d) => d.trim().startsWith('script-src ')) ?? '';
	assert.match(scripts, /^ ?script-src 'self'( 'sha256-[A-Za-z0-9+/=]+')+$/);
});

it('does not run a script injected into the page', async () => {
	await watchViolations();
	await browser.execute(() => {
		const w = window as Watched;
		w.__injected = [];
		const script = document.createElement('script');
		script.textContent = "window.__injected.push('inline script')";
		document.body.append(script);
		const holder = document.createElement('div');
		holder.innerHTML = `<img src="x-missing:" onerror="window.__injected.push('event handler')">`;
		document.body.append(holder);
		const link = document.createElement('a');
		link.href = "javascript:window.__injected.push('javascript: URL')";
		document.body.append(link);
		link.click();
		try {
			eval("window.__injected.push('eval')");
		} catch {
			// refused, as it should be
		}
	});
	// The refusals are reported; by then anything allowed would have run.
	await browser.waitUntil(async () => (await violations()).length >= 3, {
		timeout: TIMEOUT,
		timeoutMsg: `violations: ${(await violations()).join(', ')}`
	});
	assert.deepEqual(await browser.execute(() => (window as Watched).__injected), []);
	// The page itself still works: its own scripts keep running.
	assert.equal(await browser.$('[data-testid="app-main"]').isDisplayed(), true);
});

it('shows every main screen without a policy violation', async () => {
	// One document for the whole walk: the sidebar's links route in the page.
	await browser.url('ledgora://localhost/');
	await browser.$('[data-testid="app-main"]').waitForDisplayed({ timeout: TIMEOUT });
	await watchViolations();
	for (const path of [
		'/customers',
		'/balances',
		'/transactions',
		'/invoices',
		'/prices',
		'/reports',
		'/settings/organization',
		'/settings/account',
		'/'
	]) {
		const link = browser.$(`a[href="${path}"]`);
		await link.waitForClickable({ timeout: TIMEOUT });
		await link.click();
		await waitForPath(browser, path);
		// Let the screen load its data, charts and images.
		await browser.pause(1500);
		assert.deepEqual(await violations(), [], `on ${path}`);
	}
});
