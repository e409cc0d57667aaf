// What the UI keeps in the web view's local storage (the theme choice)
// survives closing the window and starting the program again.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { startApp } from './support/app.ts';

it('keeps local storage across a restart', async () => {
	const first = await startApp();
	try {
		await first.browser.execute(() => localStorage.setItem('ledgora-theme', 'dark'));
	} finally {
		await first.stop();
	}
	const second = await startApp();
	try {
		assert.equal(await second.browser.execute(() => localStorage.getItem('ledgora-theme')), 'dark');
	} finally {
		await second.stop();
	}
});
