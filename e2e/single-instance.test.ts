// One program per desktop session: starting it again while it runs brings the
// running window to the front and ends, instead of opening a second window
// over the same storage and keyring item.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { it } from 'node:test';
import { desktopBin, startApp } from './support/app.ts';

/** Whether a window titled Ledgora is shown (press_keys.py types nothing then). */
function windowShown(): boolean {
	const script = join(import.meta.dirname, 'support', 'press_keys.py');
	// Debian's own Python, which has python3-xlib.
	return execFileSync('/usr/bin/python3', [script, 'Ledgora'], { encoding: 'utf8' }).trim() === '1';
}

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

it('starts on its own when the running program ends as it starts', async () => {
	const script = join(import.meta.dirname, 'support', 'ending_instance.py');
	const ending = spawn('/usr/bin/python3', [script, 'tr.com.ledgora.desktop'], {
		stdio: ['ignore', 'pipe', 'inherit']
	});
	const [ready] = await once(ending.stdout, 'data');
	assert.equal(String(ready).trim(), 'ready');
	const program = spawn(desktopBin, [], { stdio: ['ignore', 'ignore', 'pipe'] });
	let stderr = '';
	program.stderr.on('data', (chunk) => (stderr += chunk));
	try {
		const deadline = Date.now() + 30_000;
		while (!windowShown() && program.exitCode === null && Date.now() < deadline)
			await new Promise((r) => setTimeout(r, 200));
		assert.equal(program.exitCode, null, `the program ended: ${stderr}`);
		assert.ok(windowShown(), 'no window');
	} finally {
		program.kill('SIGKILL');
		ending.kill('SIGKILL');
		if (program.exitCode === null) await once(program, 'exit');
	}
});
