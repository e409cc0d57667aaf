// The screens measured in the real window against the large organization,
// each beside the same markup put in place statically in the same window:
// the median of `runs` tries of each, with the target it must meet.
import { readFileSync, readdirSync } from 'node:fs';
import { APP_ORIGIN, type RunningApp } from '../../e2e/support/app.ts';
import { HOME_READY, type Condition } from './condition.ts';
import { markupOf, timeInPage, timeStaticInsert, waitFor, type Action } from './page-timing.ts';
import { balancesPrint, saveToRow, statementExport } from './work-scenarios.ts';

type Browser = WebdriverIO.Browser;

export interface Figure {
	name: string;
	unit: string;
	value: number;
	/** The baseline's value, or null when the figure stands against a fixed limit. */
	baseline: number | null;
	/** The highest ratio (or, without a baseline, value) that meets the target. */
	limit: number | null;
	/** The limit is on the value even beside a baseline. */
	limitOnValue?: boolean;
}

export interface FixtureIds {
	statementCustomer: number;
	longCustomer: number;
}

const MAIN = '[data-testid="app-main"]';
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const settled: string[] = [`${MAIN} [data-slot="skeleton"]`, `${MAIN} [aria-busy="true"]`];

async function open(browser: Browser, path: string, ready: Condition): Promise<void> {
	await browser.url(`${APP_ORIGIN}${path}`);
	await waitFor(browser, ready);
}

/**
 * From `from`, runs `action` until `ready`; then, from `from` again, puts
 * the markup that was shown into the page statically.
 */
async function step(
	browser: Browser,
	from: { path: string; ready: Condition },
	action: (browser: Browser) => Promise<{ action: Action; ready: Condition }>,
	runs: number
): Promise<{ value: number; baseline: number }> {
	const values: number[] = [];
	const baselines: number[] = [];
	for (let i = 0; i < runs; i++) {
		await open(browser, from.path, from.ready);
		const { action: act, ready } = await action(browser);
		values.push(await timeInPage(browser, act, ready));
		const shown = await markupOf(browser, MAIN);
		await open(browser, from.path, from.ready);
		baselines.push(await timeStaticInsert(browser, MAIN, shown));
	}
	return { value: median(values), baseline: median(baselines) };
}

const fixed = (action: Action, ready: Condition) => async () => ({ action, ready });

/** Processes started from this one (the driver, the program and its helpers). */
function ownProcesses(): number[] {
	const children = new Map<number, number[]>();
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
			children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
		} catch {
			// ended meanwhile
		}
	}
	const all = [process.pid];
	for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
	return all.slice(1);
}

/** PSS of the program's processes in KiB, and of its web process alone. */
function memory(): { total: number; web: number } {
	let total = 0;
	let web = 0;
	for (const pid of ownProcesses()) {
		try {
			const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
			if (!/^(ledgora_desktop|WebKitWebProces|WebKitNetworkPr)/.test(comm)) continue;
			const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
			const kib = m ? Number(m[1]) : 0;
			total += kib;
			if (comm.startsWith('WebKitWebProces')) web += kib;
		} catch {
			// ended meanwhile
		}
	}
	return { total, web };
}

async function firstRowIds(browser: Browser, selector: string): Promise<string[]> {
	return browser.execute(
		(s: string) =>
			[...document.querySelectorAll(s)].map(
				(e) => `[data-entry-id="${e.getAttribute('data-entry-id')}"]`
			),
		selector
	);
}

/**
 * From `from`, the longest gap between two animation frames (the main thread
 * blocked) while `action` runs until `ready` and for half a second after, so
 * work done just after the condition holds (a chart drawn late) counts too.
 */
async function longestFrame(
	browser: Browser,
	from: { path: string; ready: Condition },
	action: Action,
	ready: Condition,
	runs: number
): Promise<number> {
	const gaps: number[] = [];
	for (let i = 0; i < runs; i++) {
		await open(browser, from.path, from.ready);
		await browser.execute(() => {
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
		});
		await timeInPage(browser, action, ready);
		await new Promise((r) => setTimeout(r, 500));
		gaps.push(
			await browser.execute(() => {
				const probe = (window as unknown as { __frames: { longest: number; stop: boolean } })
					.__frames;
				probe.stop = true;
				return probe.longest;
			})
		);
	}
	return median(gaps);
}

/** The scenarios by name, in the order they run. */
export const SCENARIOS = [
	'home',
	'grower',
	'long-customer',
	'journal-page',
	'journal-tab',
	'save-row',
	'export',
	'balances-print',
	'reports',
	'pss'
] as const;
export type Scenario = (typeof SCENARIOS)[number];

/** Runs the scenarios named in `only` (all of them when not given). */
export async function runScenarios(
	app: RunningApp,
	ids: FixtureIds,
	runs: number,
	only: readonly Scenario[] = SCENARIOS
): Promise<Figure[]> {
	const { browser } = app;
	const home = { path: '/', ready: HOME_READY };
	const figures: Figure[] = [];
	const wanted = new Set(only);
	// A scenario that fails is reported and counts as a missed target; the
	// others still run.
	const attempt = async (name: Scenario, run: () => Promise<void>) => {
		if (!wanted.has(name)) return;
		try {
			await run();
		} catch (error) {
			console.error(`${name}: ${error instanceof Error ? error.message : String(error)}`);
			figures.push({ name: `${name}: failed`, unit: 'ms', value: NaN, baseline: null, limit: 0 });
		}
	};
	const statement = (id: number) =>
		fixed(
			{ navigate: `/customers/${id}` },
			{ all: ['[data-testid="statement-row"]'], none: settled }
		);

	// Home reached from another screen: its blocks and chart drawn, beside the
	// same markup put in place; and the longest the window froze meanwhile.
	await attempt('home', async () => {
		const customers = {
			path: '/customers',
			ready: { all: [`${MAIN} [data-slot="page-header"]`], none: settled }
		};
		const shown = await step(browser, customers, fixed({ navigate: '/' }, HOME_READY), runs);
		figures.push({ name: 'home from the customer list', unit: 'ms', ...shown, limit: 1.5 });
		const frozen = await longestFrame(browser, customers, { navigate: '/' }, HOME_READY, runs);
		figures.push({
			name: 'home: longest frame while drawing',
			unit: 'ms',
			value: frozen,
			baseline: null,
			limit: null
		});
	});

	await attempt('grower', async () => {
		const grower = await step(browser, home, statement(ids.statementCustomer), runs);
		figures.push({ name: 'grower, 2,000 lines: open', unit: 'ms', ...grower, limit: 1.5 });
	});

	await attempt('long-customer', async () => {
		await open(browser, home.path, home.ready);
		const before = memory().web;
		const long = await step(browser, home, statement(ids.longCustomer), runs);
		figures.push({ name: 'customer, 10,000 lines: open', unit: 'ms', ...long, limit: 1.5 });
		await open(browser, home.path, home.ready);
		const growthBefore = memory().web;
		await timeInPage(
			browser,
			{ navigate: `/customers/${ids.longCustomer}` },
			{
				all: ['[data-testid="statement-row"]'],
				none: settled
			}
		);
		figures.push({
			name: 'customer, 10,000 lines: web process growth',
			unit: 'MiB',
			value: Math.max(0, memory().web - Math.min(before, growthBefore)) / 1024,
			baseline: null,
			limit: 100
		});
	});

	const journal = {
		path: '/transactions',
		ready: { all: ['[data-testid="journal-row"]'], none: settled }
	};
	await attempt('journal-page', async () => {
		const pageChange = await step(
			browser,
			journal,
			async (b) => ({
				action: { navigate: '/transactions?page=2' },
				ready: {
					all: ['[data-testid="journal-row"]'],
					anyGone: await firstRowIds(b, '[data-testid="journal-row"]')
				}
			}),
			runs
		);
		figures.push({ name: 'journal: page change', unit: 'ms', ...pageChange, limit: 1.2 });
	});

	await attempt('journal-tab', async () => {
		const tabChange = await step(
			browser,
			journal,
			async (b) => ({
				action: { navigate: '/transactions?type=purchase' },
				ready: {
					all: ['[data-testid="journal-row"]'],
					anyGone: await firstRowIds(b, '[data-testid="journal-row"]')
				}
			}),
			runs
		);
		figures.push({ name: 'journal: tab change', unit: 'ms', ...tabChange, limit: 1.2 });
	});

	await attempt('save-row', async () => {
		const saved = await saveToRow(browser, ids.statementCustomer, runs);
		figures.push({
			name: 'save a purchase -> row in the journal',
			unit: 'ms',
			...saved,
			limit: 1.2
		});
	});
	await attempt('export', async () => {
		const exported = await statementExport(browser, ids.longCustomer, runs);
		figures.push(
			{
				name: 'customer, 10,000 lines: export to file',
				unit: 'ms',
				value: exported.toFile,
				baseline: null,
				limit: null
			},
			{
				name: 'customer, 10,000 lines: longest frame while exporting',
				unit: 'ms',
				value: exported.stall,
				baseline: null,
				limit: 100
			}
		);
	});
	await attempt('balances-print', async () => {
		const printed = await balancesPrint(browser, runs);
		figures.push({
			name: `balances print layout, ${printed.lines.toLocaleString('en')} lines`,
			unit: 'ms',
			value: printed.value,
			baseline: printed.baseline,
			limit: 300,
			limitOnValue: true
		});
	});

	await attempt('reports', async () => {
		const reports = await step(
			browser,
			home,
			fixed(
				{ navigate: '/reports' },
				{ all: [`${MAIN} [data-slot="page-header"]`], none: settled }
			),
			runs
		);
		figures.push({ name: 'reports page', unit: 'ms', ...reports, limit: null });
	});

	// Every screen twice, then the whole program's memory.
	const screens = [
		'/',
		'/customers',
		`/customers/${ids.statementCustomer}`,
		'/transactions',
		'/invoices',
		'/balances',
		'/reports',
		'/prices',
		'/settings'
	];
	await attempt('pss', async () => {
		for (let round = 0; round < 2; round++) {
			for (const path of screens) {
				await browser.url(`${APP_ORIGIN}${path}`);
				await waitFor(browser, {
					all: [`${MAIN} [data-slot="page-header"]`],
					none: settled
				}).catch(() => {});
			}
		}
		await new Promise((r) => setTimeout(r, 2000));
		figures.push({
			name: 'PSS after every screen twice',
			unit: 'MiB',
			value: memory().total / 1024,
			baseline: null,
			limit: null
		});
	});
	return figures;
}
