// Puts the print document into the body, names the window after the list and
// opens the platform's print dialog; the afterprint event undoes all of it.
import { flushSync, mount, unmount } from 'svelte';
import { todayIso } from '$lib/format';
import type { BalanceView } from './balance-views';
import BalancesPrint from './balances-print.svelte';
import { printTitle } from './print-layout';

export interface PrintRequest {
	views: readonly BalanceView[];
	organization: { name: string; imageUrl: string | null };
	asOf: string;
}

export type PrintChoice = 'money' | 'hazelnut' | 'both';

/** The views a choice prints, money first; a nut view that does not exist is skipped. */
export function printedViews(
	choice: PrintChoice,
	money: BalanceView,
	nuts: BalanceView | null
): BalanceView[] {
	const views = choice === 'hazelnut' ? [nuts] : choice === 'money' ? [money] : [money, nuts];
	return views.filter((v): v is BalanceView => v !== null);
}

let pending: (() => void) | null = null;

// The shell reads the window title when the print dialog opens; a title set in
// the same task has not reached it yet, so the dialog waits one frame.
function nextFrame(): Promise<void> {
	return new Promise((resolve) => {
		if (typeof requestAnimationFrame === 'function')
			requestAnimationFrame(() => setTimeout(resolve, 0));
		else setTimeout(resolve, 0);
	});
}

// The organization's image comes from the network; paper without it is worse
// than a short wait, but a slow or broken image must not hold printing up.
function imagesLoaded(root: ParentNode, timeoutMs = 3000): Promise<void> {
	const waiting = [...root.querySelectorAll('img')]
		.filter((img) => !img.complete)
		.map(
			(img) =>
				new Promise<void>((resolve) => {
					img.addEventListener('load', () => resolve(), { once: true });
					img.addEventListener('error', () => resolve(), { once: true });
				})
		);
	if (waiting.length === 0) return Promise.resolve();
	return Promise.race([
		Promise.all(waiting).then(() => undefined),
		new Promise<void>((resolve) => setTimeout(resolve, timeoutMs))
	]);
}

/**
 * Prints the views (nothing when there are none). WebKit's `window.print()`
 * returns once the job is handed over and fires `afterprint` after it; only
 * then is the document removed and the title restored. A print started while
 * one is still pending first cleans up the earlier one.
 */
export async function printBalances(request: PrintRequest, now: Date = new Date()): Promise<void> {
	if (request.views.length === 0) return;
	pending?.();

	// A direct child of the body, so that the print style can hide its siblings.
	const app = mount(BalancesPrint, {
		target: document.body,
		props: { views: request.views, organization: request.organization, asOf: request.asOf }
	});
	flushSync();

	const previousTitle = document.title;
	document.title = printTitle(todayIso(now));

	const cleanUp = () => {
		window.removeEventListener('afterprint', cleanUp);
		if (pending === cleanUp) pending = null;
		void unmount(app);
		document.title = previousTitle;
	};
	pending = cleanUp;
	window.addEventListener('afterprint', cleanUp);

	await imagesLoaded(document.body.querySelector(':scope > .bp-document') ?? document);
	await nextFrame();
	// A newer print took over meanwhile.
	if (pending !== cleanUp) return;
	window.print();
}
