// Files the app's page offers (an export: a Blob behind <a download>) are
// saved in the user's download folder under the offered name, made safe and
// never overwriting; downloads from anywhere else are refused. The UI hears
// of each outcome through `download-finished` / `download-failed`.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { createServer, type Server } from 'node:http';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { invokeInPage, startApp, type RunningApp } from './support/app.ts';
import { installUrlHandler, type UrlHandler } from './support/url_handler.ts';

const XLSX = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
// Bytes that a text conversion anywhere on the way would change.
const BYTES = [0x50, 0x4b, 0x03, 0x04, 0x00, 0xff, 0x0a, 0x0d, 0xc4, 0xb1, 0x80, 0x7f];

type DownloadEvent = { event: string; payload: Record<string, unknown> };

let app: RunningApp;
let browser: WebdriverIO.Browser;
let handler: UrlHandler;
let downloads: string;

before(async () => {
	if (process.env.LEDGORA_IN_TEST_ENV !== '1' || !process.env.HOME) {
		throw new Error('run inside scripts/test-env: it uses the session HOME as the user folder');
	}
	// No user-dirs.dirs in the throw-away session: the folder is ~/Downloads.
	downloads = join(process.env.HOME, 'Downloads');
	rmSync(downloads, { recursive: true, force: true });
	handler = installUrlHandler(['http', 'https']);
	app = await startApp();
	browser = app.browser;
	await browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
	for (const event of ['download-finished', 'download-failed']) {
		const callback = await browser.execute(() => {
			const w = window as unknown as {
				__downloads?: unknown[];
				__LEDGORA__: { callback(fn: (e: unknown) => void): number };
			};
			w.__downloads ??= [];
			return w.__LEDGORA__.callback((e) => w.__downloads!.push(e));
		});
		const listened = await invokeInPage(browser, 'event_listen', {
			event,
			target: 'any',
			handler: callback
		});
		assert.equal(listened.ok, true, JSON.stringify(listened));
	}
});

after(async () => {
	await app?.stop();
});

/** Builds a Blob in the page and offers it through <a download>, as the export does. */
async function offer(name: string, bytes: number[], { clickAsUser = false } = {}): Promise<void> {
	await browser.execute(
		(name: string, bytes: number[], type: string, byScript: boolean) => {
			const url = URL.createObjectURL(new Blob([new Uint8Array(bytes)], { type }));
			const a = document.createElement('a');
			a.id = 'e2e-download';
			a.href = url;
			a.download = name;
			a.textContent = 'indir';
			document.body.append(a);
			setTimeout(() => URL.revokeObjectURL(url), 60_000);
			if (byScript) {
				a.click();
				a.remove();
			}
		},
		name,
		bytes,
		XLSX,
		!clickAsUser
	);
	if (clickAsUser) {
		const link = browser.$('#e2e-download');
		await link.click();
		await browser.execute(() => document.getElementById('e2e-download')?.remove());
	}
}

async function events(): Promise<DownloadEvent[]> {
	return browser.execute(() => (window as unknown as { __downloads: DownloadEvent[] }).__downloads);
}

/** Waits for the next download event after the `seen` ones and returns it. */
async function nextEvent(seen: number): Promise<DownloadEvent> {
	await browser.waitUntil(async () => (await events()).length > seen, {
		timeout: 15_000,
		timeoutMsg: 'no download event'
	});
	return (await events())[seen];
}

function savedNames(): string[] {
	return existsSync(downloads) ? readdirSync(downloads).sort() : [];
}

describe('downloads offered by the page', () => {
	beforeEach(() => rmSync(downloads, { recursive: true, force: true }));

	it('saves the file under its name with its bytes, and numbers a second copy', async () => {
		let seen = (await events()).length;
		// A real click on the link: a user gesture, which must not send the blob URL to the browser.
		await offer('Rapor ı.xlsx', BYTES, { clickAsUser: true });
		const first = await nextEvent(seen++);
		const firstPath = join(downloads, 'Rapor ı.xlsx');
		assert.deepEqual(first.event, 'download-finished');
		assert.deepEqual(first.payload, { path: firstPath, fileName: 'Rapor ı.xlsx' });
		assert.deepEqual([...readFileSync(firstPath)], BYTES);

		await offer('Rapor ı.xlsx', [...BYTES].reverse());
		const second = await nextEvent(seen);
		const secondPath = join(downloads, 'Rapor ı (1).xlsx');
		assert.deepEqual(second.payload, { path: secondPath, fileName: 'Rapor ı (1).xlsx' });
		assert.deepEqual([...readFileSync(secondPath)], [...BYTES].reverse());
		assert.deepEqual([...readFileSync(firstPath)], BYTES, 'the first file is untouched');
		assert.deepEqual(savedNames(), ['Rapor ı (1).xlsx', 'Rapor ı.xlsx']);
		assert.deepEqual(handler.opened(), [], 'nothing went to the browser');
		assert.equal(await browser.execute(() => location.protocol), 'ledgora:', 'the UI stays');
	});

	it('keeps an offered path inside the download folder', async () => {
		const seen = (await events()).length;
		await offer('../../evil.xlsx', BYTES);
		const saved = await nextEvent(seen);
		assert.deepEqual(saved.payload, { path: join(downloads, 'evil.xlsx'), fileName: 'evil.xlsx' });
		assert.deepEqual([...readFileSync(join(downloads, 'evil.xlsx'))], BYTES);
		assert.equal(existsSync(join(process.env.HOME!, '..', 'evil.xlsx')), false);
		assert.equal(existsSync(join(process.env.HOME!, 'evil.xlsx')), false);
	});

	it('gives a file whose offered name leaves nothing usable a fallback name', async () => {
		let seen = (await events()).length;
		for (const name of ['..', '   ']) {
			await offer(name, BYTES);
			const saved = await nextEvent(seen++);
			assert.equal(saved.event, 'download-finished', name);
		}
		assert.deepEqual(savedNames(), ['indirilen-dosya', 'indirilen-dosya (1)']);
	});

	it('reports a folder it cannot write to and leaves nothing behind', async () => {
		// A file where the folder should be: no folder can be made there.
		writeFileSync(downloads, 'not a folder');
		try {
			const seen = (await events()).length;
			await offer('hata.xlsx', BYTES);
			const failed = await nextEvent(seen);
			assert.equal(failed.event, 'download-failed');
			assert.equal(failed.payload.fileName, 'hata.xlsx');
			const message = String(failed.payload.message);
			assert.match(message, /Downloads/);
			assert.doesNotMatch(message, /\n/);
			assert.equal(readFileSync(downloads, 'utf8'), 'not a folder');
		} finally {
			rmSync(downloads, { force: true });
		}
	});
});

describe('downloads from elsewhere', () => {
	let server: Server;
	let requests = 0;

	before(async () => {
		server = createServer((_req, res) => {
			requests++;
			res.writeHead(200, {
				'content-type': XLSX,
				'content-disposition': 'attachment; filename="yabanci.xlsx"'
			});
			res.end(Buffer.from(BYTES));
		});
		server.listen(0, '127.0.0.1');
		await once(server, 'listening');
	});

	after(() => server?.close());

	it('never loads a foreign site, so it cannot send a file', async () => {
		rmSync(downloads, { recursive: true, force: true });
		mkdirSync(downloads);
		const address = server.address();
		if (address === null || typeof address === 'string') throw new Error('no port');
		const seen = (await events()).length;
		await browser.execute((url: string) => {
			const frame = document.createElement('iframe');
			frame.src = url;
			document.body.append(frame);
		}, `http://127.0.0.1:${address.port}/rapor`);
		// An own download after it: once that one is reported, the frame has been dealt with.
		await offer('sonra.xlsx', BYTES);
		const next = await nextEvent(seen);
		assert.equal(next.payload.fileName, 'sonra.xlsx', JSON.stringify(next));
		assert.equal(requests, 0, 'the foreign site was asked');
		assert.deepEqual(savedNames(), ['sonra.xlsx']);
		assert.equal((await events()).length, seen + 1, 'no event for the foreign frame');
		await browser.execute(() => document.querySelectorAll('iframe').forEach((f) => f.remove()));
	});
});

describe('links that leave the app', () => {
	it('still go to the system browser when the user clicks them', async () => {
		const url = 'https://ledgora.example/yardim';
		const before = handler.opened().length;
		await browser.execute((url: string) => {
			const a = document.createElement('a');
			a.id = 'e2e-external';
			a.href = url;
			a.textContent = 'yardım';
			document.body.append(a);
		}, url);
		await browser.$('#e2e-external').click();
		await browser.waitUntil(async () => handler.opened().length > before, {
			timeout: 10_000,
			timeoutMsg: 'the link did not reach the browser'
		});
		assert.deepEqual(handler.opened().slice(before), [url]);
		assert.equal(await browser.execute(() => location.protocol), 'ledgora:', 'the UI stays');
		await browser.execute(() => document.getElementById('e2e-external')?.remove());
	});
});
