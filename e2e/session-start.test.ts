// What the program says when the credential store that keeps the session
// cannot be reached at start. The real program under Xvfb, given a session
// bus that does not exist; no local stack is needed, as nothing is sent
// before the stored client token has been read. (An unreachable
// authentication service cannot be shown here: under automation the client
// library takes failed requests for being offline and loads signed out.)
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';
import { TIMEOUT, clickText } from './support/session-app.ts';

/** Starts the program with `env` changed for it alone. */
async function startWith(env: Record<string, string>): Promise<RunningApp> {
	const saved = Object.fromEntries(Object.keys(env).map((k) => [k, process.env[k]]));
	Object.assign(process.env, env);
	try {
		return await startApp();
	} finally {
		for (const [k, v] of Object.entries(saved)) {
			if (v === undefined) delete process.env[k];
			else process.env[k] = v;
		}
	}
}

it('names the credential store, with its own text, and starts again on “Tekrar dene”', async () => {
	const app = await startWith({ DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/bus' });
	const { browser } = app;
	try {
		const view = browser.$('[data-testid="root-error"]');
		await view.waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await view.getAttribute('data-cause'), 'secret-store');
		assert.equal(
			(await view.getText()).replace(/\s+/g, ' '),
			'Anahtar deposuna ulaşılamadı ' +
				'Ledgora oturumunuzu bu bilgisayarın anahtar deposunda saklar ve şu an oraya ulaşamıyor. ' +
				'Anahtar deposunun çalıştığından ve kilidinin açık olduğundan emin olup tekrar deneyin. ' +
				'Could not connect: No such file or directory ' +
				'Tekrar dene'
		);
		assert.equal(await browser.getTitle(), 'Anahtar deposuna ulaşılamadı · Ledgora');

		// "Tekrar dene" starts the page afresh (and, with the store still away, ends here again).
		await browser.execute(() => ((window as unknown as { before: boolean }).before = true));
		await clickText(browser, 'Tekrar dene', 'button');
		await browser.waitUntil(
			() => browser.execute(() => !(window as unknown as { before?: boolean }).before),
			{ timeout: TIMEOUT, timeoutMsg: 'the page was not started again' }
		);
		await view.waitForDisplayed({ timeout: TIMEOUT });
	} finally {
		await app.stop();
	}
});
