// The window opens as large and where it was left, from the user's config
// folder; a placement that no longer fits is fitted, a broken file ignored.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { after, describe, it } from 'node:test';
import { startApp, windowStateFile, type RunningApp } from './support/app.ts';

const file = windowStateFile();
const kept = () => startApp({ keepWindowState: true });

function writeState(text: string): void {
	mkdirSync(dirname(file), { recursive: true });
	writeFileSync(file, text);
}

async function withApp<T>(body: (browser: WebdriverIO.Browser) => Promise<T>): Promise<T> {
	const app: RunningApp = await kept();
	try {
		return await body(app.browser);
	} finally {
		await app.stop();
	}
}

const inner = (browser: WebdriverIO.Browser) =>
	browser.execute(() => [window.innerWidth, window.innerHeight]);

async function centred(browser: WebdriverIO.Browser): Promise<void> {
	const rect = await browser.getWindowRect();
	const screen = await browser.execute(() => [window.screen.width, window.screen.height]);
	assert.ok(Math.abs(rect.x - (screen[0] - rect.width) / 2) <= 1, `x ${rect.x}`);
	assert.ok(Math.abs(rect.y - (screen[1] - rect.height) / 2) <= 1, `y ${rect.y}`);
}

describe('window placement', () => {
	after(() => rmSync(file, { force: true }));

	it('opens with the size and position it had when it closed', async () => {
		rmSync(file, { force: true });
		const left = await withApp(async (browser) => {
			await browser.setWindowRect(130, 90, 1100, 760);
			// Written once the window has settled, before it closes.
			await browser.waitUntil(
				() => existsSync(file) && JSON.parse(readFileSync(file, 'utf8')).width === 1100,
				{ timeout: 10_000, timeoutMsg: `nothing saved in ${file}` }
			);
			return browser.getWindowRect();
		});
		assert.deepEqual(left, { x: 130, y: 90, width: 1100, height: 760 });
		assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), {
			width: 1100,
			height: 760,
			x: 130,
			y: 90,
			maximized: false
		});
		await withApp(async (browser) => {
			assert.deepEqual(await browser.getWindowRect(), left);
		});
	});

	it('grows a saved size below the minimum to the minimum', async () => {
		writeState('{"width": 500, "height": 300, "x": 40, "y": 30}');
		await withApp(async (browser) => {
			assert.deepEqual(await inner(browser), [940, 640]);
			const rect = await browser.getWindowRect();
			assert.deepEqual([rect.x, rect.y], [40, 30]);
		});
	});

	it('brings a window left off every screen back, centred', async () => {
		writeState('{"width": 1100, "height": 760, "x": 6000, "y": 4000}');
		await withApp(async (browser) => {
			const rect = await browser.getWindowRect();
			assert.deepEqual([rect.width, rect.height], [1100, 760]);
			await centred(browser);
		});
	});

	it('opens as at first start when the file is broken', async () => {
		writeState('{"width": 1100, "hei');
		await withApp(async (browser) => {
			assert.deepEqual(await inner(browser), [1280, 800]);
			await centred(browser);
		});
	});
});
