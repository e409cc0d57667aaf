// The scale through the real program: a simulated indicator (tools/scale_sim)
// on a pseudo-terminal is set up on "Bu bilgisayar", its weight shows live,
// and deposits take it with "Kantardan al" and with F2. Screenshots of the
// scale's page and of the entry dialog go to /tmp/scale-*.png for a look.
import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';
import { borrowToken, pageApi, type PageApi } from './support/page-api.ts';
import { TIMEOUT, byText, clickText, open, waitForPath } from './support/session-app.ts';
import { dialogText, signedInFile, toast } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

const simBin = join(import.meta.dirname, '..', 'out', 'tools', 'scale_sim', 'scale_sim');
const settingsFile = join(
	process.env.XDG_CONFIG_HOME ?? join(process.env.HOME ?? '', '.config'),
	'ledgora',
	'scale.json'
);

let sim: ChildProcess | undefined;
let pty = '';

/** Starts the simulated indicator, holding 1250.5 kg, and reads its pseudo-terminal's path. */
before(async () => {
	assert.ok(existsSync(simBin), `no ${simBin}: build the scale_sim target`);
	sim = spawn(simBin, ['--pattern', 'steady', '--weight', '1250.5', '--rate', '10'], {
		stdio: ['ignore', 'pipe', 'inherit']
	});
	const lines = createInterface({ input: sim.stdout! });
	pty = await new Promise<string>((resolve, reject) => {
		lines.once('line', resolve);
		sim!.once('exit', (code) => reject(new Error(`scale_sim ended with ${code}`)));
	});
	assert.match(pty, /^\/dev\/pts\/\d+$/);
});

after(async () => {
	// The theme is the user's choice, kept in the program's storage: later files start as at first start.
	await browser?.execute(() => localStorage.removeItem('ledgora-theme')).catch(() => {});
	sim?.kill();
	// The scale is this test HOME's own: later files start without one.
	if (process.env.LEDGORA_IN_TEST_ENV === '1') rmSync(settingsFile, { force: true });
});

async function fill(selector: string, text: string): Promise<void> {
	const input = browser.$(selector);
	await input.waitForDisplayed({ timeout: TIMEOUT });
	await input.click();
	await input.clearValue();
	await input.addValue(text);
}

/** The first `inner` lies wholly inside the first `outer`, on screen. */
function within(inner: string, outer: string): Promise<boolean> {
	return browser.execute(
		(i: string, o: string) => {
			const a = document.querySelector(i)?.getBoundingClientRect();
			const b = document.querySelector(o)?.getBoundingClientRect();
			if (!a || !b || a.width === 0) return false;
			return (
				a.left >= b.left &&
				a.right <= b.right &&
				a.top >= b.top &&
				a.bottom <= b.bottom &&
				a.right <= window.innerWidth
			);
		},
		inner,
		outer
	);
}

async function liveStatus(status: string, what: string): Promise<void> {
	await browser.$(`[data-testid="scale-live"][data-status="${status}"]`).waitForExist({
		timeout: TIMEOUT,
		timeoutMsg: `the live reading never became ${what}`
	});
}

let api: PageApi;
let grower = { id: '', name: 'Kantar Deneme' };

interface Entry {
	type: string;
	grossWeightKg: number | null;
	notes: string | null;
}

async function growerEntries(): Promise<Entry[]> {
	const page = await api.get<{ items: Entry[] }>(
		`/ledger-entries?counterpartyId=${grower.id}&size=50`
	);
	return page.items;
}

describe('the scale', () => {
	it('is set up on "Bu bilgisayar": a missing device is named, the pty shows the live weight', async () => {
		await open(browser, '/');
		await clickText(browser, 'Bu bilgisayar', 'a');
		await waitForPath(browser, '/settings/device');
		await byText(browser, 'Kantar', 'h2').waitForDisplayed({ timeout: TIMEOUT });
		// Nothing set up yet: no indicator in the header.
		assert.equal(await browser.$('[data-testid="scale-indicator"]').isExisting(), false);

		await fill('#scale-device', '/dev/ttyUSB97');
		await clickText(browser, 'Bağlantıyı dene', 'button');
		await liveStatus('failed', 'an error');
		const error = await browser.$('[data-slot="scale-error"]').getText();
		assert.match(error, /^Kantar cihazı bulunamadı: \/dev\/ttyUSB97\./);

		await fill('#scale-device', pty);
		await clickText(browser, 'Bağlantıyı dene', 'button');
		await liveStatus('stable', 'stable');
		assert.equal(await browser.$('[data-slot="scale-weight"]').getText(), '1.250,5 kg');
		assert.equal(await browser.$('[data-slot="scale-stability"]').getText(), 'Sabit');

		await clickText(browser, 'Kaydet', 'button');
		await toast(browser, 'Kantar ayarları kaydedildi.');
		assert.deepEqual(JSON.parse(readFileSync(settingsFile, 'utf8')), {
			device: pty,
			baud: 9600,
			dataBits: 8,
			parity: 'none',
			stopBits: 1
		});
		const indicator = browser.$('[data-testid="scale-indicator"][data-status="stable"]');
		await indicator.waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await indicator.getText(), '1.250,5 kg');
	});

	it('records a deposit whose weight came from "Kantardan al" in the entry dialog', async () => {
		await open(browser, '/balances');
		await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
		api = pageApi(await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click()));
		const made = await api.post<{ id: string }>('/counterparties', {
			kind: 'person',
			firstName: 'Kantar',
			lastName: 'Deneme'
		});
		grower = { ...grower, id: made.id };

		// Alt+1: "Fındık geldi" from anywhere; the customer is picked by name.
		await browser.keys(['Alt', '1']);
		await browser.$('[data-slot="dialog-content"]').waitForDisplayed({ timeout: TIMEOUT });
		await browser.waitUntil(
			() => browser.execute(() => document.activeElement?.id === 'entry-customer'),
			{ timeout: TIMEOUT, timeoutMsg: 'the customer field never had the focus' }
		);
		await browser.keys('Enter');
		await browser.waitUntil(
			() =>
				browser.execute(
					() => document.activeElement?.getAttribute('data-slot') === 'command-input'
				),
			{ timeout: TIMEOUT, timeoutMsg: 'the customer search never opened' }
		);
		await browser.keys([...grower.name]);
		await browser.waitUntil(
			() =>
				browser.execute(
					(name) =>
						document
							.querySelector('[data-command-item][data-selected]')
							?.textContent?.trim()
							.startsWith(name) ?? false,
					grower.name
				),
			{ timeout: TIMEOUT, timeoutMsg: `"${grower.name}" is never offered` }
		);
		await browser.keys('Enter');
		await fill('#entry-notes', 'Römork');

		const take = browser.$('//*[@data-slot="dialog-content"]//button[contains(., "Kantardan al")]');
		await take.waitForClickable({ timeout: TIMEOUT });
		await take.click();
		await browser.waitUntil(
			async () => (await browser.$('#entry-gross').getValue()) === '1.250,5',
			{
				timeout: TIMEOUT,
				timeoutMsg: 'the gross weight was not taken from the scale'
			}
		);
		assert.ok((await dialogText(browser)).includes('kantardan'));
		await browser.saveScreenshot('/tmp/scale-dialog-taken.png');

		await clickText(browser, 'Kaydet', '*[@data-slot="dialog-content"]//button');
		await toast(browser, '1.250,5 kg fındık emanete alındı.');
		const [entry] = await growerEntries();
		assert.deepEqual(
			{ type: entry.type, grossWeightKg: entry.grossWeightKg, notes: entry.notes },
			{ type: 'deposit', grossWeightKg: 1250.5, notes: 'Römork' }
		);
	});

	it('records a deposit from the customer page’s quick row with F2', async () => {
		await open(browser, `/customers/${grower.id}`);
		const form = browser.$('form[aria-label="Fındık Geldi kaydı"]');
		await form.waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('#quick-gross').click();
		await browser.keys('F2');
		await browser.waitUntil(
			async () => (await browser.$('#quick-gross').getValue()) === '1.250,5',
			{
				timeout: TIMEOUT,
				timeoutMsg: 'F2 did not take the weight'
			}
		);
		assert.equal(await form.$('[data-slot="scale-mark"]').getText(), 'kantardan');
		await browser.keys('Enter');
		await toast(browser, '1.250,5 kg fındık emanete alındı.');

		const entries = await growerEntries();
		assert.deepEqual(
			entries.map((e) => [e.type, e.grossWeightKg, e.notes]),
			[
				['deposit', 1250.5, null],
				['deposit', 1250.5, 'Römork']
			]
		);
	});
	it('fits at 1280×800 and 940×640 in both themes: the live reading, the header and the button', async () => {
		for (const [width, height] of [
			[1280, 800],
			[940, 640]
		] as const) {
			await browser.setWindowSize(width, height);
			await browser.waitUntil(
				async () => (await browser.execute(() => window.outerWidth)) === width,
				{
					timeout: TIMEOUT,
					timeoutMsg: `the window never became ${width} wide`
				}
			);
			for (const theme of ['light', 'dark'] as const) {
				await browser.execute((t: string) => localStorage.setItem('ledgora-theme', t), theme);
				const shot = (what: string) => `/tmp/scale-${what}-${width}-${theme}.png`;

				await open(browser, '/settings/device');
				await liveStatus('stable', 'stable');
				await browser.pause(500);
				await browser.saveScreenshot(shot('device'));
				assert.ok(await within('[data-testid="scale-indicator"]', '[data-testid="app-header"]'));

				await open(browser, `/customers/${grower.id}`);
				await browser.$('#quick-gross').waitForDisplayed({ timeout: TIMEOUT });
				await browser.$('#quick-gross').click();
				await browser.keys('F2');
				const mark = browser.$('form [data-slot="scale-mark"]');
				await mark.waitUntil(async () => (await mark.getText()) === 'kantardan', {
					timeout: TIMEOUT,
					timeoutMsg: 'F2 took nothing in the quick row'
				});
				await browser.pause(500);
				await browser.saveScreenshot(shot('quick-row'));
				assert.ok(await within('[data-slot="scale-take"] button', 'form[aria-label$="kaydı"]'));

				await browser.keys(['Alt', '1']);
				const take = browser.$(
					'//*[@data-slot="dialog-content"]//button[contains(., "Kantardan al")]'
				);
				await take.waitForClickable({ timeout: TIMEOUT });
				await browser.pause(300);
				await take.click();
				await browser.$('[data-slot="dialog-content"] [data-slot="scale-mark"]').waitForDisplayed({
					timeout: TIMEOUT
				});
				// A screenshot may catch the frame before the last change is painted.
				await browser.pause(500);
				await browser.saveScreenshot(shot('dialog'));
				assert.ok(
					await within(
						'[data-slot="dialog-content"] [data-slot="scale-take"]',
						'[data-slot="dialog-content"]'
					)
				);
			}
		}
	});
	it('a scale that vanishes is said so in the header and on its page', async () => {
		await open(browser, '/');
		await browser
			.$('[data-testid="scale-indicator"][data-status="stable"]')
			.waitForDisplayed({ timeout: TIMEOUT });
		sim?.kill();
		const indicator = browser.$('[data-testid="scale-indicator"][data-status="off"]');
		await indicator.waitForDisplayed({ timeout: TIMEOUT, timeoutMsg: 'the weight stayed up' });
		assert.equal(await indicator.getText(), 'Kantar bağlı değil');

		await indicator.click();
		await waitForPath(browser, '/settings/device');
		const error = browser.$('[data-slot="scale-error"]');
		await error.waitForDisplayed({ timeout: TIMEOUT });
		assert.match(await error.getText(), /^Kantar bağlantısı koptu/);
	});
});
