// Every screen, and every menu, pop-over and dialog of the everyday work, in
// both themes, checked by the axe-core engine injected into the real window:
// no critical or serious finding may remain. A failure lists each finding
// with its rule, the elements and what is wrong with them.
import assert from 'node:assert/strict';
import { after, describe, it } from 'node:test';
import { axeFindings, describeFindings } from './support/axe.ts';
import { borrowToken, pageApi } from './support/page-api.ts';
import {
	TIMEOUT,
	byText,
	open,
	signOut,
	waitForPath,
	waitForSettled
} from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

type Theme = 'light' | 'dark';

let growerPath = '';
let invoicePath = '';
/** Every tab of the grower's and of the buyer's page. */
let customerTabs: string[] = [];

/** A grower and a buyer of the demo station with the tabs of their pages, and an invoice. */
async function findCustomers(): Promise<void> {
	await open(browser, '/balances');
	await browser.$('[data-testid="balance-line"]').waitForDisplayed({ timeout: TIMEOUT });
	const token = await borrowToken(browser, () => browser.$('[aria-label="Yenile"]').click());
	const api = pageApi(token);
	const { items } = await api.get<{ items: { id: string; kind: string }[] }>(
		'/counterparties?size=100'
	);
	const grower = items.find((c) => c.kind === 'person');
	const buyer = items.find((c) => c.kind === 'company');
	const invoices = await api.get<{ items: { id: string }[] }>('/invoices?size=1');
	assert.ok(
		grower && buyer && invoices.items[0],
		'the demo station has a grower, a buyer and an invoice'
	);
	growerPath = `/customers/${grower.id}`;
	invoicePath = `/invoices/${invoices.items[0].id}`;
	customerTabs = [...(await tabPaths(growerPath)), ...(await tabPaths(`/customers/${buyer.id}`))];
}

async function setTheme(theme: Theme): Promise<void> {
	await browser.execute((t: string) => localStorage.setItem('ledgora-theme', t), theme);
}

const MENU = '[data-slot="dropdown-menu-content"]';
const POPOVER = '[data-slot="popover-content"]';
const DIALOG = '[data-slot="dialog-content"]';

/** What shows a page is drawn, where the frame is not enough. */
const READY: Record<string, string> = {
	// The journal holds more than a page: its pagination is checked too.
	'/transactions': '[data-slot="pagination"]',
	'/select-organization': '[data-testid="memberships"]',
	'/reset-password': '[data-testid="reset-password"]'
};

/**
 * Shows `path` unless it is shown: through a link inside the frame when the
 * program shows it (as a click on the sidebar would, without loading the
 * program again), else as a fresh document.
 */
async function visit(path: string): Promise<void> {
	const linked = await browser.execute((to: string) => {
		if (location.pathname + location.search === to) return true;
		const frame = document.querySelector('[data-testid="app-main"]');
		if (!frame) return false;
		const link = document.createElement('a');
		link.href = to;
		frame.append(link);
		link.click();
		link.remove();
		return true;
	}, path);
	if (!linked) await open(browser, path);
	await waitForPath(browser, path);
	await shown(READY[path] ?? '[data-testid="app-main"]');
}

/** Loads the program afresh in `theme` at `path`. */
async function start(theme: Theme, path: string): Promise<void> {
	await setTheme(theme);
	await open(browser, path);
	await waitForPath(browser, path);
	await shown('[data-testid="app-main"]');
	assert.equal(
		await browser.execute(() => document.documentElement.classList.contains('dark')),
		theme === 'dark',
		`the program is not in the ${theme} theme`
	);
}

/** Closes whatever menu, pop-over or dialog is open, throwing typed input away. */
async function closeAll(): Promise<void> {
	const OPEN = `${MENU}, ${POPOVER}, ${DIALOG}, [data-slot="select-content"], [role="alertdialog"]`;
	await browser.waitUntil(
		async () => {
			if (!(await browser.$(OPEN).isExisting())) return true;
			const discard = byText(browser, 'Değişiklikleri at', 'button');
			if (await discard.isDisplayed()) await discard.click();
			else await browser.keys('Escape');
			await browser.pause(300);
			return !(await browser.$(OPEN).isExisting());
		},
		{ timeout: TIMEOUT, timeoutMsg: 'a menu, pop-over or dialog stayed open' }
	);
}

/** The tabs a customer's page offers, as addresses. */
async function tabPaths(path: string): Promise<string[]> {
	await open(browser, path);
	await browser.$('[data-tab]').waitForExist({ timeout: TIMEOUT });
	const tabs = await browser.execute(() =>
		[...document.querySelectorAll('[data-tab]')].map((t) => t.getAttribute('data-tab') ?? '')
	);
	return tabs.map((tab, i) => (i === 0 ? path : `${path}?tab=${tab}`));
}

async function click(selector: string): Promise<void> {
	const element = browser.$(selector);
	await waitForSettled(browser, element);
	await element.click();
}

async function shown(selector: string): Promise<void> {
	await browser.$(selector).waitForDisplayed({ timeout: TIMEOUT });
}

interface Scene {
	name: string;
	/** Where it opens from. */
	path: () => string;
	/** Opens it on the page shown, with nothing else open. */
	show: () => Promise<void>;
}

/** Opens entry dialog `n` of the "Yeni işlem" menu by its shortcut. */
function entryDialog(n: number): () => Promise<void> {
	return async () => {
		await shown('[data-testid="new-entry-menu"]');
		await browser.keys(['Alt', String(n)]);
		await shown(DIALOG);
	};
}

const SCENES: Scene[] = [
	{
		name: '"Yeni işlem" menu',
		path: () => '/',
		show: async () => {
			await click('[data-testid="new-entry-menu"]');
			await shown(MENU);
		}
	},
	...[1, 2, 3, 4, 5].map((n) => ({
		name: `entry dialog ${n}`,
		path: () => '/',
		show: entryDialog(n)
	})),
	{
		name: 'entry dialog, buying at once',
		path: () => '/',
		show: async () => {
			await entryDialog(1)();
			await byText(browser, 'Emanete almadan hemen satın al', 'label').click();
			await shown('#entry-price');
		}
	},
	{
		name: 'question before throwing typed input away',
		path: () => '/',
		show: async () => {
			await entryDialog(1)();
			await byText(browser, 'Emanete almadan hemen satın al', 'label').click();
			await shown('#entry-price');
			await browser.keys('Escape');
			await shown('[role="alertdialog"]');
		}
	},
	{
		name: 'customer picker',
		path: () => '/',
		show: async () => {
			await entryDialog(1)();
			await click(`${DIALOG} #entry-customer`);
			await shown(`${POPOVER} [data-slot="command-item"]`);
		}
	},
	{
		name: 'day picker',
		path: () => '/',
		show: async () => {
			await entryDialog(1)();
			await click(`${DIALOG} #entry-date`);
			await shown(`${POPOVER} [data-slot="calendar"]`);
		}
	},
	{
		name: "today's price",
		path: () => '/',
		show: async () => {
			await click('[data-slot="today-price-button"]');
			await shown(POPOVER);
		}
	},
	{
		name: 'customer palette',
		path: () => '/',
		show: async () => {
			await shown('[data-testid="customer-search-button"]');
			await browser.keys(['Control', 'k']);
			// The first customer is highlighted as the list arrives.
			await shown('[data-slot="command-item"][data-selected]');
		}
	},
	{
		name: 'user menu',
		path: () => '/',
		show: async () => {
			await click('[data-testid="user-menu"]');
			await shown(MENU);
		}
	},
	{
		name: 'organization switcher',
		path: () => '/',
		show: async () => {
			await click('[data-testid="org-switcher"]');
			await shown(MENU);
		}
	},
	{
		name: 'journal customer filter',
		path: () => '/transactions',
		show: async () => {
			await click('[aria-label^="Müşteri filtresi"]');
			await shown(`${POPOVER} [data-slot="command-item"]`);
		}
	},
	{
		name: 'journal period',
		path: () => '/transactions',
		show: async () => {
			await click('[aria-label="Dönem"]');
			await shown('[data-slot="select-content"]');
		}
	},
	{
		name: 'journal row menu',
		path: () => '/transactions',
		show: async () => {
			await click('[data-testid="journal-row"] [aria-label="Seçenekler"]');
			await shown(MENU);
		}
	},
	{
		name: 'statement row menu',
		path: () => `${growerPath}?tab=all`,
		show: async () => {
			await click('[data-testid="statement-row"] [aria-label="İşlem seçenekleri"]');
			await shown(MENU);
		}
	}
];

describe('accessibility', () => {
	// The theme is the user's choice, kept in the program's storage: later files start as at first start.
	after(() => browser.execute(() => localStorage.removeItem('ledgora-theme')));

	it('finds a grower, a buyer and an invoice of the demo station', async () => {
		await findCustomers();
	});

	for (const theme of ['light', 'dark'] as const) {
		it(`every screen is clean, ${theme}`, async () => {
			const screens = [
				'/customers',
				...customerTabs,
				'/balances',
				'/transactions',
				'/invoices',
				invoicePath,
				'/prices',
				'/reports',
				'/settings/account',
				'/settings/organization',
				'/settings/device',
				// Outside the frame: last, as they are left by loading the program again.
				'/select-organization',
				'/reset-password'
			];
			await start(theme, '/');
			const found = describeFindings('/', await axeFindings(browser));
			for (const path of screens) {
				await visit(path);
				found.push(...describeFindings(path, await axeFindings(browser)));
			}
			assert.deepEqual(found, [], found.join('\n'));
		});

		it(`every menu, pop-over and dialog is clean, ${theme}`, async () => {
			await start(theme, '/');
			const found: string[] = [];
			for (const scene of SCENES) {
				await visit(scene.path());
				await scene.show();
				found.push(...describeFindings(scene.name, await axeFindings(browser)));
				await closeAll();
			}
			assert.deepEqual(found, [], found.join('\n'));
		});
	}

	// Last: it signs out.
	it('the sign-in screen is clean in both themes', async () => {
		await open(browser, '/');
		await browser.$('[data-testid="user-menu"]').waitForDisplayed({ timeout: TIMEOUT });
		await signOut(browser);
		const found: string[] = [];
		for (const theme of ['light', 'dark'] as const) {
			await setTheme(theme);
			await browser.refresh();
			await waitForPath(browser, /^\/sign-in/);
			await byText(browser, 'Giriş yapın', 'h1').waitForDisplayed({ timeout: TIMEOUT });
			found.push(...describeFindings(`sign-in, ${theme}`, await axeFindings(browser)));
		}
		assert.deepEqual(found, [], found.join('\n'));
	});
});
