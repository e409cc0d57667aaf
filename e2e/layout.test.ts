// The main screens at the window's usual size and at its minimum, in both
// themes, with figures in the tens of millions: no headline figure, tab or
// table cell is cut by its box, no number is parted from its unit by a line
// break, and the columns that matter stay on screen. Screenshots of every
// screen go to /tmp/layout-*.png for a look.
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { TIMEOUT, byText, open } from './support/session-app.ts';
import { borrowToken, pageApi } from './support/page-api.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Istanbul' }).format(new Date());
let growerPath = '';
let buyerPath = '';

/** A grower and a buyer whose figures run into the tens of millions. */
async function layFixture(): Promise<void> {
	await open(browser, '/balances');
	await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
	const token = await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click());
	const api = pageApi(token);
	const [product] = await api.get<{ id: string }[]>('/products');
	const entry = {
		entryDate: today,
		productId: product.id,
		voucherNo: 'A-104233',
		notes: 'Büyük teslim'
	};
	const grower = await api.post<{ id: string }>('/counterparties', {
		kind: 'person',
		firstName: 'Abdurrahman',
		lastName: 'Karaosmanoğlu'
	});
	await api.post('/deposits', {
		...entry,
		counterpartyId: grower.id,
		grossWeightKg: 98765.43,
		yieldRate: 52.5
	});
	await api.post('/purchases', {
		...entry,
		counterpartyId: grower.id,
		payableWeightKg: 120000,
		unitPrice: 148.75
	});
	await api.post('/payouts', {
		entryDate: today,
		counterpartyId: grower.id,
		amount: 12345678.9,
		notes: null
	});
	const buyer = await api.post<{ id: string }>('/counterparties', {
		kind: 'company',
		companyName: 'Doğu Karadeniz Fındık İhracat ve Sanayi A.Ş.'
	});
	await api.post('/sales', {
		...entry,
		counterpartyId: buyer.id,
		grossWeightKg: 87654.32,
		yieldRate: 51.25,
		unitPrice: 152.5
	});
	await api.post('/collections', {
		entryDate: today,
		counterpartyId: buyer.id,
		amount: 1234567.89,
		notes: null
	});
	growerPath = `/customers/${grower.id}`;
	buyerPath = `/customers/${buyer.id}`;
}

interface Fault {
	what: string;
	text: string;
	scroll: number;
	client: number;
}

/**
 * Boxes of the screen that are too narrow for what they hold, and figures
 * ("1.000 kg", "148,00 ₺/kg") broken over two lines.
 */
function faults(selectors: string[]): Promise<{ cut: Fault[]; wrapped: string[] }> {
	return browser.execute((selectors: string[]) => {
		const figure = /\d[\d.,]*\s*(kg|₺)/;
		const cut: Fault[] = [];
		const wrapped: string[] = [];
		for (const selector of selectors) {
			for (const box of document.querySelectorAll<HTMLElement>(selector)) {
				if (box.getClientRects().length === 0) continue;
				// A table cell cut on purpose, with its whole text as a tooltip, is not at fault.
				const deliberate =
					box.matches('[data-slot="table-cell"]') &&
					getComputedStyle(box).textOverflow === 'ellipsis' &&
					(box.title !== '' || box.querySelector('[title]') !== null);
				if (box.scrollWidth > box.clientWidth && !deliberate) {
					cut.push({
						what: selector,
						text: (box.textContent ?? '').replace(/\s+/g, ' ').trim().slice(0, 80),
						scroll: box.scrollWidth,
						client: box.clientWidth
					});
				}
				const walker = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
				for (let node = walker.nextNode(); node; node = walker.nextNode()) {
					if (!figure.test(node.textContent ?? '')) continue;
					const range = document.createRange();
					range.selectNodeContents(node);
					const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
					if (tops.size > 1) wrapped.push((node.textContent ?? '').trim());
				}
			}
		}
		return { cut, wrapped };
	}, selectors) as Promise<{ cut: Fault[]; wrapped: string[] }>;
}

/** Whether the element is inside the viewport horizontally (not scrolled or pushed off). */
function onScreen(selector: string): Promise<boolean[]> {
	return browser.execute((selector: string) => {
		return [...document.querySelectorAll(selector)].map((e) => {
			const r = e.getBoundingClientRect();
			let box = e.parentElement;
			while (box && getComputedStyle(box).overflowX === 'visible') box = box.parentElement;
			const limit = box ? box.getBoundingClientRect() : { left: 0, right: window.innerWidth };
			return r.width > 0 && r.left >= limit.left - 1 && r.right <= limit.right + 1;
		});
	}, selector);
}

/** Whether a column headed `text` is shown, inside its table's box. */
function headInView(text: string): Promise<boolean> {
	return browser.execute((text: string) => {
		const head = [...document.querySelectorAll('[data-slot="table-head"]')].find(
			(h) => h.textContent?.trim() === text
		);
		const box = head?.closest('[data-slot="table-container"]');
		if (!head || !box || head.getClientRects().length === 0) return false;
		const r = head.getBoundingClientRect();
		const limit = box.getBoundingClientRect();
		return r.left >= limit.left - 1 && r.right <= limit.right + 1;
	}, text);
}

/** What is wrong with the screen shown, in words; empty when nothing is. */
async function problems(screen: Screen): Promise<string[]> {
	const { cut, wrapped } = await faults(screen.boxes);
	const found = [
		...cut.map((c) => `cut ${c.what} "${c.text}" (${c.scroll} > ${c.client})`),
		...wrapped.map((w) => `wrapped "${w}"`)
	];
	for (const selector of screen.visible ?? []) {
		const shown = await onScreen(selector);
		if (shown.length === 0) found.push(`no ${selector}`);
		else if (!shown.every(Boolean)) found.push(`off screen: ${selector}`);
	}
	for (const head of screen.heads ?? []) {
		if (!(await headInView(head))) found.push(`column "${head}" not in view`);
	}
	return found;
}

const STAT = ['[data-slot="stat-cell"] > *'];
const TABLE_CELLS = [
	'[data-slot="table-container"]',
	'[data-slot="table-cell"]',
	'[data-slot="table-head"]'
];

interface Screen {
	name: string;
	path: () => string;
	ready: string;
	boxes: string[];
	visible?: string[];
	/** Column headers that must be in view. */
	heads?: string[];
}

const SCREENS: Screen[] = [
	{
		name: 'home',
		path: () => '/',
		ready: '[data-testid="home-recent"] [data-slot="table-cell"]',
		boxes: [...STAT, ...TABLE_CELLS]
	},
	{
		name: 'journal',
		path: () => '/transactions',
		ready: '[data-testid="journal-row"]',
		boxes: ['nav[aria-label="İşlem türü"]', ...TABLE_CELLS],
		visible: ['[data-testid="journal-row"] [aria-label="Seçenekler"]']
	},
	{
		name: 'grower',
		path: () => `${growerPath}?tab=all`,
		ready: '[data-testid="statement-row"]',
		boxes: [...STAT, '[role="tablist"]', '[role="tab"]', ...TABLE_CELLS],
		visible: ['[data-testid="statement-row"] [aria-label="İşlem seçenekleri"]']
	},
	{
		name: 'buyer',
		path: () => buyerPath,
		ready: '[data-testid="statement-row"]',
		boxes: [
			...STAT,
			'[role="tablist"]',
			'[role="tab"]',
			'form[aria-label$="kaydı"] > *',
			...TABLE_CELLS
		],
		visible: ['[data-testid="statement-row"] [aria-label="İşlem seçenekleri"]'],
		heads: ['Esas kilo', 'Tutar', 'Bakiye', 'Fiş no', 'Not']
	}
];

async function setTheme(theme: 'light' | 'dark'): Promise<void> {
	await browser.execute((t: string) => localStorage.setItem('ledgora-theme', t), theme);
}

/** Resizes the window until the page has the wanted size inside it. */
async function setSize(width: number, height: number): Promise<void> {
	await browser.setWindowSize(width, height);
	await browser.waitUntil(async () => (await browser.execute(() => window.outerWidth)) === width, {
		timeout: TIMEOUT,
		timeoutMsg: `the window never became ${width} wide`
	});
}

describe('screens at every window size', () => {
	// The theme is the user's choice, kept in the program's storage: later files start as at first start.
	after(() => browser.execute(() => localStorage.removeItem('ledgora-theme')));

	it('lays down a grower and a buyer with large figures', async () => {
		await layFixture();
	});

	for (const [width, height] of [
		[1280, 800],
		[940, 640]
	] as const) {
		for (const theme of ['light', 'dark'] as const) {
			it(`fit at ${width}×${height}, ${theme}`, async () => {
				await setTheme(theme);
				await setSize(width, height);
				const found: string[] = [];
				for (const screen of SCREENS) {
					await open(browser, screen.path());
					await browser.$(screen.ready).waitForDisplayed({ timeout: TIMEOUT });
					// Let late blocks (the chart, the balances) settle before measuring.
					await browser.pause(500);
					await browser.saveScreenshot(`/tmp/layout-${screen.name}-${width}-${theme}.png`);
					found.push(...(await problems(screen)).map((p) => `${screen.name}: ${p}`));
				}
				assert.deepEqual(found, []);
			});
		}
	}

	it('shows the customer page quick row on one line at 1280', async () => {
		await setSize(1280, 800);
		await open(browser, `${buyerPath}`);
		const form = browser.$('form[aria-label$="kaydı"]');
		await form.waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Kaydet', 'button').waitForDisplayed({ timeout: TIMEOUT });
		const bottoms = await browser.execute(() => {
			const form = document.querySelector('form[aria-label$="kaydı"]');
			const fields = form?.querySelector('[data-slot="quick-fields"]') ?? form;
			// The fields stand on one base line: labelled fields and buttons end level.
			return [...(fields?.children ?? [])].map((c) => Math.round(c.getBoundingClientRect().bottom));
		});
		assert.equal(new Set(bottoms).size, 1, `fields on several lines: ${bottoms}`);
	});
});
