// The axe-core accessibility engine run inside the program's page: its
// critical and serious findings, in words that say what to fix.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { AxeResults } from 'axe-core';
import { TIMEOUT } from './session-app.ts';

type Browser = WebdriverIO.Browser;

const AXE_SOURCE = readFileSync(
	createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
	'utf8'
);

export interface Finding {
	id: string;
	impact: string;
	help: string;
	/** Each offending element's selector with what is wrong with it. */
	nodes: string[];
}

/**
 * Waits until nothing loads or animates any more: an opening pop-over fades
 * in, and axe reads a half-transparent text as too pale.
 */
async function settled(browser: Browser): Promise<void> {
	let moving = '';
	const quiet = () =>
		browser.waitUntil(
			async () => {
				moving = await browser.execute(async () => {
					const LAYER =
						'[data-state="open"]:is([role="dialog"], [role="alertdialog"], [role="menu"], [role="listbox"], [data-slot$="-content"])';
					const busy = () => {
						// Brings styles up to date first: a busy page starts an element's animation only then.
						document.documentElement.getBoundingClientRect();
						const loading = document.querySelector('[data-slot="skeleton"], .animate-spin');
						if (loading) return `loading: ${loading.outerHTML.slice(0, 120)}`;
						const running = document.getAnimations().find((a) => a.playState === 'running');
						if (running)
							return `animating: ${running.id || (running as CSSAnimation).animationName}`;
						const fading = [...document.querySelectorAll(LAYER)].find(
							(e) => getComputedStyle(e).opacity !== '1'
						);
						return fading ? `fading: ${fading.outerHTML.slice(0, 120)}` : '';
					};
					const first = busy();
					if (first) return first;
					// Quiet twice, a moment apart: a pop-over's transition starts a frame after it is added.
					await new Promise((later) => setTimeout(later, 200));
					return busy();
				});
				return moving === '';
			},
			{ timeout: TIMEOUT }
		);
	// The message names what still moves, known only once the wait is over.
	await quiet().catch(() => {
		throw new Error(`the page never settled (${moving})`);
	});
}

/** Runs axe on the whole document as it is now; gives the critical and serious findings. */
export async function axeFindings(browser: Browser): Promise<Finding[]> {
	await settled(browser);
	// A long page takes axe a while on a busy machine.
	await browser.setTimeout({ script: 120_000 });
	// Sent as the script itself: the page's content policy forbids eval of injected code.
	await browser.execute(`if (!window.axe) { ${AXE_SOURCE} }`);
	const found = await browser.executeAsync<Finding[] | string, []>((done) => {
		const axe = (window as unknown as { axe: typeof import('axe-core') }).axe;
		axe
			.run(document, {
				resultTypes: ['violations'],
				// Off by default, but a visible word that differs from the name misleads speech input.
				rules: { 'label-content-name-mismatch': { enabled: true } }
			})
			.then((results: AxeResults) =>
				done(
					results.violations
						.filter((v) => v.impact === 'critical' || v.impact === 'serious')
						.map((v) => ({
							id: v.id,
							impact: v.impact ?? '',
							help: v.help,
							nodes: v.nodes.map(
								(n) =>
									`${n.target.join(' ')}: ${(n.failureSummary ?? '').replace(/\s+/g, ' ').trim()}`
							)
						}))
				)
			)
			.catch((error: unknown) => done(String(error)));
	});
	if (typeof found === 'string') throw new Error(`axe failed: ${found}`);
	return found;
}

/** The findings of one screen as lines of a failure message. */
export function describeFindings(where: string, findings: Finding[]): string[] {
	return findings.map(
		(f) => `${where}: ${f.id} (${f.impact}) ${f.help}\n    ${f.nodes.join('\n    ')}`
	);
}
