// The day's work measured on the large organization: a purchase saved from
// the entry dialog until its row shows in the journal, a long statement
// exported to a spreadsheet (time to the file and the longest frozen frame
// meanwhile), and the balances' print layout.
import { existsSync, readdirSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { APP_ORIGIN } from '../../e2e/support/app.ts';
import { TIMEOUT, clickText, waitForSettled } from '../../e2e/support/session-app.ts';
import type { Condition } from './condition.ts';
import { markupOf, timeInPage, timeStaticInsert, waitFor } from './page-timing.ts';

type Browser = WebdriverIO.Browser;

const MAIN = '[data-testid="app-main"]';
const DIALOG = '[data-slot="dialog-content"]';
const settled = [`${MAIN} [data-slot="skeleton"]`, `${MAIN} [aria-busy="true"]`];
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function open(browser: Browser, path: string, ready: Condition): Promise<void> {
	await browser.url(`${APP_ORIGIN}${path}`);
	await waitFor(browser, ready);
}

// --- save -> row ---------------------------------------------------------

const JOURNAL = {
	path: '/transactions',
	ready: { all: ['[data-testid="journal-row"]'], none: settled }
};

/** The page's first header: a customer page's is the customer's name. */
async function customerName(browser: Browser, id: number): Promise<string> {
	await open(browser, `/customers/${id}`, { all: [`${MAIN} h1`], none: settled });
	return browser.execute((main: string) => {
		return document.querySelector(`${main} h1`)?.textContent?.trim() ?? '';
	}, MAIN);
}

/** "Yeni işlem" → "Fındık Al" for `customer`, 100 kg at the price offered (40 ₺ without one). */
async function fillPurchase(browser: Browser, customer: string): Promise<void> {
	const trigger = browser.$('[data-testid="new-entry-menu"]');
	await waitForSettled(browser, trigger);
	await trigger.click();
	await browser.waitUntil(
		() =>
			browser.execute(() => {
				const menu = document.querySelector('[role="menu"]');
				return !!menu && !menu.hasAttribute('data-starting-style');
			}),
		{ timeout: TIMEOUT, timeoutMsg: 'the menu did not open' }
	);
	await clickText(browser, 'Fındık Al', '*[@role="menuitem"]//span');
	await browser.$('#entry-customer').waitForClickable({ timeout: TIMEOUT });
	await browser.$('#entry-customer').click();
	const search = browser.$('[data-slot="command-input"]');
	await search.waitForDisplayed({ timeout: TIMEOUT });
	await search.addValue(customer);
	const item = browser.$(
		`//*[@data-slot="command-item"][.//span[normalize-space(.)=${JSON.stringify(customer)}]]`
	);
	await item.waitForClickable({ timeout: TIMEOUT });
	await item.click();
	await browser
		.$('[data-slot="popover-content"]')
		.waitForExist({ timeout: TIMEOUT, reverse: true });
	const kilo = browser.$('#entry-payable');
	await kilo.waitForDisplayed({ timeout: TIMEOUT });
	await kilo.click();
	await kilo.addValue('100');
	const price = browser.$('#entry-price');
	if ((await price.getValue()) === '') await price.addValue('40');
}

async function journalRowIds(browser: Browser): Promise<string[]> {
	return browser.execute(() =>
		[...document.querySelectorAll('[data-testid="journal-row"]')].map(
			(e) => `[data-entry-id="${e.getAttribute('data-entry-id')}"]`
		)
	);
}

/**
 * From the journal, a purchase saved in the entry dialog until the journal
 * shows it (a row of the page has made room for it); beside it, the journal
 * as then shown put in place statically.
 */
export async function saveToRow(
	browser: Browser,
	customerId: number,
	runs: number
): Promise<{ value: number; baseline: number }> {
	const customer = await customerName(browser, customerId);
	const values: number[] = [];
	const baselines: number[] = [];
	for (let i = 0; i < runs; i++) {
		await open(browser, JOURNAL.path, JOURNAL.ready);
		const shown = await journalRowIds(browser);
		await fillPurchase(browser, customer);
		values.push(
			await timeInPage(
				browser,
				{ click: `${DIALOG} button`, text: 'Kaydet' },
				{ all: ['[data-testid="journal-row"]'], none: [...settled, DIALOG], anyGone: shown }
			)
		);
		const markup = await markupOf(browser, MAIN);
		await open(browser, JOURNAL.path, JOURNAL.ready);
		baselines.push(await timeStaticInsert(browser, MAIN, markup));
	}
	return { value: median(values), baseline: median(baselines) };
}

// --- statement export ----------------------------------------------------

/** The shell saves downloads here when no folder is configured (the bench's fresh HOME). */
const DOWNLOADS = join(homedir(), 'Downloads');
const STATEMENT_FILE = /-hesap-ekstresi-.*\.xlsx$/;
const saved = () => (existsSync(DOWNLOADS) ? readdirSync(DOWNLOADS) : []);

/**
 * A customer's statement exported from its page: the milliseconds from the
 * menu item's click to the file in the download folder, and the longest gap
 * between two animation frames meanwhile (the window frozen).
 */
export async function statementExport(
	browser: Browser,
	customerId: number,
	runs: number
): Promise<{ toFile: number; stall: number }> {
	const toFile: number[] = [];
	const stalls: number[] = [];
	for (let i = 0; i < runs; i++) {
		await open(browser, `/customers/${customerId}`, {
			all: ['[data-testid="statement-row"]'],
			none: settled
		});
		const menu = browser.$('[aria-label="Diğer seçenekler"]');
		await waitForSettled(browser, menu);
		await menu.click();
		const item = browser.$(`//*[@role="menuitem"][normalize-space(.)="Excel’e aktar"]`);
		await waitForSettled(browser, item);
		const before = new Set(saved());
		// The clock and the frame probe start in the page, with the click.
		const started: number = await browser.execute(
			(el: HTMLElement) => {
				const w = window as unknown as { __frames?: { longest: number; stop: boolean } };
				const probe = { longest: 0, stop: false };
				w.__frames = probe;
				let last = performance.now();
				const frame = (now: number) => {
					probe.longest = Math.max(probe.longest, now - last);
					last = now;
					if (!probe.stop) requestAnimationFrame(frame);
				};
				requestAnimationFrame(frame);
				el.click();
				return performance.timeOrigin + performance.now();
			},
			(await item) as unknown as HTMLElement
		);
		let file = '';
		await browser.waitUntil(
			async () => {
				file = saved().find((f) => !before.has(f) && STATEMENT_FILE.test(f)) ?? '';
				return file !== '';
			},
			{ timeout: 180_000, interval: 20, timeoutMsg: 'the statement was never saved' }
		);
		toFile.push(Date.now() - started);
		stalls.push(
			await browser.execute(() => {
				const probe = (window as unknown as { __frames: { longest: number; stop: boolean } })
					.__frames;
				probe.stop = true;
				return probe.longest;
			})
		);
	}
	return { toFile: median(toFile), stall: median(stalls) };
}

// --- balances print layout -----------------------------------------------

const BALANCES = {
	path: '/balances',
	ready: { all: ['[data-testid="balance-line"]'], none: settled }
};
const PRINTED = '.print-document';

/**
 * The money list's print layout from the balances page: the main thread's
 * time to lay the printout out (the page measures it); beside it, the same
 * markup put into the body statically.
 */
export async function balancesPrint(
	browser: Browser,
	runs: number
): Promise<{ value: number; baseline: number; lines: number }> {
	const values: number[] = [];
	const baselines: number[] = [];
	let lines = 0;
	for (let i = 0; i < runs; i++) {
		await open(browser, BALANCES.path, BALANCES.ready);
		await clickText(browser, 'Yazdır', 'button');
		await clickText(browser, 'Para listesi', '*[@role="menuitem"]');
		await waitFor(browser, { all: [`body > ${PRINTED}`] });
		const shown: { ms: number; markup: string; lines: number } = await browser.execute(
			(printed: string) => {
				const [last] = performance.getEntriesByName('ledgora:print-layout').slice(-1);
				const doc = document.querySelector(printed);
				return {
					ms: last?.duration ?? -1,
					markup: doc?.outerHTML ?? '',
					lines: doc?.querySelectorAll('td.bp-name:not(:empty)').length ?? 0
				};
			},
			PRINTED
		);
		if (shown.ms < 0) throw new Error('the print layout was not measured');
		values.push(shown.ms);
		lines = shown.lines;
		await open(browser, BALANCES.path, BALANCES.ready);
		baselines.push(
			await browser.execute((markup: string) => {
				const started = performance.now();
				const template = document.createElement('template');
				template.innerHTML = markup;
				document.body.append(template.content);
				// Style and layout as the printout's own pass would cause them.
				void document.body.offsetHeight;
				return performance.now() - started;
			}, shown.markup)
		);
	}
	return { value: median(values), baseline: median(baselines), lines };
}
