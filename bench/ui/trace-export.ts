// node bench/ui/trace-export.ts DATA CUSTOMER [RUNS]: against the served data
// folder, exports CUSTOMER's statement from its page and prints, per run, the
// time to the file, the web process's RSS growth and, on one clock from the
// click, every frame longer than 50 ms, every time the event loop was held
// (a frame missed while the loop is free is rendering's, not the page's
// script's) and any "export:" measures the page made (inside scripts/test-env).
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { APP_ORIGIN } from '../../e2e/support/app.ts';
import { waitForSettled } from '../../e2e/support/session-app.ts';
import { waitFor } from './page-timing.ts';
import { signInOnce, startAtHome, stopApp } from './session.ts';
import { serveStack } from './stack.ts';

const [data, customer, runs = '2'] = process.argv.slice(2);
const MAIN = '[data-testid="app-main"]';
const DOWNLOADS = join(homedir(), 'Downloads');
const saved = () => (existsSync(DOWNLOADS) ? readdirSync(DOWNLOADS) : []);

/** VmRSS of the web processes in KiB. */
function webRss(): number {
	let kib = 0;
	for (const pid of readdirSync('/proc')) {
		if (!/^\d+$/.test(pid)) continue;
		try {
			if (!readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
			kib += Number(/^VmRSS:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
		} catch {
			// ended meanwhile
		}
	}
	return kib;
}

const stack = await serveStack(data);
try {
	await signInOnce();
	const app = await startAtHome();
	const { browser } = app;
	try {
		for (let run = 0; run < Number(runs); run++) {
			await browser.url(`${APP_ORIGIN}/customers/${customer}`);
			await waitFor(browser, {
				all: ['[data-testid="statement-row"]'],
				none: [`${MAIN} [data-slot="skeleton"]`, `${MAIN} [aria-busy="true"]`]
			});
			const menu = browser.$('[aria-label="Diğer seçenekler"]');
			await waitForSettled(browser, menu);
			await menu.click();
			const item = browser.$(`//*[@role="menuitem"][normalize-space(.)="Excel’e aktar"]`);
			await waitForSettled(browser, item);
			const before = new Set(saved());
			const rssBefore = webRss();
			let rssPeak = rssBefore;
			const sampler = setInterval(() => (rssPeak = Math.max(rssPeak, webRss())), 50);
			const started = Date.now();
			await browser.execute(
				(el: HTMLElement) => {
					const w = window as unknown as { __gaps: [number, number][]; __stop: boolean };
					w.__gaps = [];
					w.__stop = false;
					performance.clearMeasures();
					let last = performance.now();
					const frame = (now: number) => {
						if (now - last > 50) w.__gaps.push([last, now - last]);
						last = now;
						(w as unknown as { __last: number }).__last = now;
						if (!w.__stop) requestAnimationFrame(frame);
					};
					requestAnimationFrame(frame);
					// The event loop's own lag, apart from rendering: a message bounced
					// between two ports runs as soon as the thread is free.
					const lags: [number, number][] = [];
					(w as unknown as { __lags: [number, number][] }).__lags = lags;
					const channel = new MessageChannel();
					let sent = performance.now();
					channel.port1.onmessage = () => {
						const now = performance.now();
						if (now - sent > 55) lags.push([sent, now - sent]);
						if (w.__stop) return;
						sent = now;
						setTimeout(() => channel.port2.postMessage(0), 5);
					};
					channel.port2.postMessage(0);
					performance.mark('export:click');
					el.click();
				},
				(await item) as unknown as HTMLElement
			);
			while (!saved().some((f) => !before.has(f) && f.endsWith('.xlsx'))) {
				await new Promise((r) => setTimeout(r, 20));
			}
			const toFile = Date.now() - started;
			await new Promise((r) => setTimeout(r, 1000));
			clearInterval(sampler);
			const seen: {
				gaps: [number, number][];
				lags: [number, number][];
				measures: [string, number, number][];
			} = await browser.execute(() => {
				const w = window as unknown as { __gaps: [number, number][]; __stop: boolean };
				w.__stop = true;
				const last = (w as unknown as { __last: number }).__last;
				// A frame still awaited at the end counts too.
				if (performance.now() - last > 50) w.__gaps.push([last, performance.now() - last]);
				const click = performance.getEntriesByName('export:click').at(-1)?.startTime ?? 0;
				return {
					gaps: w.__gaps.map(([at, ms]) => [at - click, ms] as [number, number]),
					lags: (w as unknown as { __lags: [number, number][] }).__lags.map(
						([at, ms]) => [at - click, ms] as [number, number]
					),
					measures: performance
						.getEntriesByType('measure')
						.filter((m) => m.name.startsWith('export:'))
						.map((m) => [m.name, m.startTime - click, m.duration] as [string, number, number])
				};
			});
			console.log(
				`\nrun ${run + 1}: file after ${toFile} ms; web RSS +${((rssPeak - rssBefore) / 1024).toFixed(0)} MiB (peak ${(rssPeak / 1024).toFixed(0)} MiB)`
			);
			const rows = [
				...seen.gaps.map(([at, ms]) => [at, `frame gap ${ms.toFixed(0)} ms`] as const),
				...seen.lags.map(([at, ms]) => [at, `event loop held ${ms.toFixed(0)} ms`] as const),
				...seen.measures
					.filter(([, , ms]) => ms >= 5)
					.map(([name, at, ms]) => [at, `${name} ${ms.toFixed(0)} ms`] as const)
			].sort((a, b) => a[0] - b[0]);
			for (const [at, what] of rows) console.log(`${at.toFixed(0).padStart(7)}  ${what}`);
		}
	} finally {
		await stopApp(app);
	}
} finally {
	await stack.stop();
}
