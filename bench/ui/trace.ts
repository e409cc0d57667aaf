// Where a start with a stored session spends its time until home shows its
// data: the page's resource timings and marks, relative to navigation start.
import { HOME_READY } from './condition.ts';
import { waitFor } from './page-timing.ts';
import { startApp } from '../../e2e/support/app.ts';
import { stopApp } from './session.ts';

type Row = { name: string; start: number; end: number; size: number };

export async function traceStart(): Promise<string> {
	const app = await startApp();
	try {
		const { browser } = app;
		await waitFor(browser, HOME_READY);
		const readyAt: number = await browser.execute(() => performance.now());
		const rows: Row[] = await browser.execute(() => {
			const out: { name: string; start: number; end: number; size: number }[] = [];
			for (const e of performance.getEntriesByType('resource') as PerformanceResourceTiming[]) {
				out.push({
					name: e.name.replace(/^[a-z]+:\/\/[^/]+/, ''),
					start: e.startTime,
					end: e.responseEnd,
					size: e.decodedBodySize
				});
			}
			for (const e of performance.getEntriesByType('mark'))
				out.push({ name: `mark ${e.name}`, start: e.startTime, end: e.startTime, size: 0 });
			for (const e of performance.getEntriesByType('paint'))
				out.push({ name: `paint ${e.name}`, start: e.startTime, end: e.startTime, size: 0 });
			const nav = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming;
			if (nav) {
				out.push({
					name: 'DOMContentLoaded',
					start: nav.domContentLoadedEventStart,
					end: nav.domContentLoadedEventEnd,
					size: 0
				});
				out.push({ name: 'load', start: nav.loadEventStart, end: nav.loadEventEnd, size: 0 });
			}
			return out;
		});
		rows.sort((a, b) => a.start - b.start);
		const lines = rows.map(
			(r) =>
				`${r.start.toFixed(0).padStart(6)} ${r.end.toFixed(0).padStart(6)}  ${(r.size / 1024).toFixed(0).padStart(5)} KiB  ${r.name.slice(0, 90)}`
		);
		lines.push(`${readyAt.toFixed(0).padStart(6)}         home with data seen (polled)`);
		return lines.join('\n');
	} finally {
		await stopApp(app);
	}
}
