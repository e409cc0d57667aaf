// The menu's keys, typed as on a keyboard: Ctrl++ and Ctrl+- step the page
// zoom, Ctrl+0 goes back to the real size (the page's CSS width shrinks as
// the zoom grows); Ctrl+Q ends the program.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';

/** Types `combos` into the window; false when there is no window to type into. */
function typeKeys(...combos: string[]): boolean {
	const script = join(import.meta.dirname, 'support', 'press_keys.py');
	// Debian's own Python, which has python3-xlib.
	const found = execFileSync('/usr/bin/python3', [script, 'Ledgora', ...combos], {
		encoding: 'utf8'
	});
	return found.trim() === '1';
}

function press(...combos: string[]): void {
	assert.ok(typeKeys(...combos), 'no window titled Ledgora');
}

const windowShown = () => typeKeys();

let app: RunningApp;
before(async () => {
	app = await startApp();
});
after(() => app?.stop());

async function widthBecomes(expected: number): Promise<void> {
	const { browser } = app;
	await browser.waitUntil(
		async () => Math.abs((await browser.execute(() => window.innerWidth)) - expected) <= 1,
		{ timeout: 5_000, timeoutMsg: `the page did not become ${expected} px wide` }
	);
}

it('zooms the page in and out from the keyboard and resets it', async () => {
	await app.browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
	await widthBecomes(1280);
	press('ctrl+plus');
	await widthBecomes(1280 / 1.1);
	press('ctrl+equal', 'ctrl+KP_Add'); // the same key without Shift, and on the keypad
	await widthBecomes(1280 / 1.5);
	press('ctrl+0');
	await widthBecomes(1280);
	press('ctrl+minus');
	await widthBecomes(1280 / 0.9);
	press('ctrl+0');
	await widthBecomes(1280);
});

it('ends the program with Ctrl+Q', async () => {
	press('ctrl+q');
	const deadline = Date.now() + 10_000;
	while (windowShown() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
	assert.equal(windowShown(), false, 'the window is still there');
});
