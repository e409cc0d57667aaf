// One program per desktop session: starting it again while it runs brings the
// running window to the front and ends, instead of opening a second window
// over the same storage and keyring item.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { it } from 'node:test';
import { desktopBin, startApp } from './support/app.ts';

it('brings the running window forward at a second start and ends', async () => {
	const app = await startApp();
	try {
		await app.browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
		await app.browser.execute(() => ((window as unknown as { before: boolean }).before = true));
		const script = join(import.meta.dirname, 'support', 'second_start.py');
		// Debian's own Python, which has python3-xlib.
		const report = JSON.parse(
			execFileSync('/usr/bin/python3', [script, 'Ledgora', desktopBin], {
				encoding: 'utf8',
				timeout: 60_000
			})
		);
		assert.deepEqual(report, { status: 0, windows: 1, above: true, focused: true });
		// The running program carried on undisturbed.
		assert.equal(
			await app.browser.execute(() => (window as unknown as { before?: boolean }).before),
			true
		);
	} finally {
		await app.stop();
	}
});
