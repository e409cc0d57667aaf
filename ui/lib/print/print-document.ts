// Puts a print document into the body, names the window after it and opens
// the platform's print dialog; the afterprint event undoes all of it.
import { flushSync, mount, unmount, type Component } from 'svelte';
import { invoke, isNative } from '$lib/native';
import { PAPERS, pageWidthMm, rollLengthMm, type PaperId } from './paper';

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

// A roll's page is cut to its printout: the document is laid out once off
// screen at the page's width, with the print typography, and measured.
function laidOutHeightMm(document: HTMLElement, widthMm: number): number {
	document.classList.add('print-measure');
	document.style.width = `${widthMm}mm`;
	const px = document.getBoundingClientRect().height;
	document.classList.remove('print-measure');
	document.style.width = '';
	return (px * 25.4) / 96;
}

// What the shell is told of the paper: a roll's with its length.
function paperRequest(paper: PaperId, root: HTMLElement | null) {
	if (paper !== 'roll80' || !root) return { paper };
	const roll = PAPERS.roll80;
	return { paper, lengthMm: rollLengthMm(roll, laidOutHeightMm(root, pageWidthMm(roll))) };
}

/** The time the last document took to lay out (mount and render), for benchmarks. */
export const LAYOUT_MEASURE = 'ledgora:print-layout';

/**
 * Prints `component` as the whole page under the window title `title`.
 * WebKit's `window.print()` returns once the job is handed over and fires
 * `afterprint` after it; only then is the document removed and the title
 * restored. A print started while one is still pending first cleans up the
 * earlier one. The component's root must be a `.print-document`. WebKit
 * ignores @page sizes, so the shell is told the paper of anything but A4, and
 * a roll's length.
 */
export async function printDocument<Props extends Record<string, unknown>>(
	component: Component<Props>,
	props: Props,
	title: string,
	paper: PaperId = 'a4'
): Promise<void> {
	pending?.();

	const started = performance.now();
	// A direct child of the body, so that the print style can hide its siblings.
	const app = mount(component, { target: document.body, props });
	flushSync();
	performance.measure(LAYOUT_MEASURE, { start: started, end: performance.now() });

	const previousTitle = document.title;
	document.title = title;

	const cleanUp = () => {
		window.removeEventListener('afterprint', cleanUp);
		if (pending === cleanUp) pending = null;
		void unmount(app);
		document.title = previousTitle;
	};
	pending = cleanUp;
	window.addEventListener('afterprint', cleanUp);

	const root = document.body.querySelector<HTMLElement>(':scope > .print-document');
	await imagesLoaded(root ?? document);
	await nextFrame();
	// A newer print took over meanwhile.
	if (pending !== cleanUp) return;
	if (paper !== 'a4' && isNative()) await invoke('print_paper', paperRequest(paper, root));
	window.print();
}
