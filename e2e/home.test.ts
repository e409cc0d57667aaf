// The home summary through the real program against a freshly seeded local
// stack: every block shows the figures the server gives for the seeded data
// (read again here with the page's own token and queries), and a row of the
// latest entries leads to its customer.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, byText, open, waitForPath, where } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

const API = 'http://127.0.0.1:8780/api/v1';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

// The program's Turkish formats: kilograms with up to two decimals; money
// whole when it is whole, else with two decimals.
const upToTwo = new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 });
const whole = new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 0 });
const exactlyTwo = new Intl.NumberFormat('tr-TR', {
	minimumFractionDigits: 2,
	maximumFractionDigits: 2
});
const kg = (n: number) => `${upToTwo.format(n)} kg`;
const money = (n: number) => `${(Number.isInteger(n) ? whole : exactlyTwo).format(n)} ₺`;

interface Line {
	id: string;
	name: string;
	value: string;
}

/** What the home page shows, block by block, once every block has settled. */
interface Shown {
	cells: [label: string, value: string][];
	custody: Line[];
	blocks: { title: string; total: string; lines: Line[] }[];
	recent: { id: string; figure: string }[];
	/** The chart's number of week groups, or null without a chart; whether the empty text shows. */
	activity: { groups: number | null; empty: boolean };
}

function readHome(): Promise<Shown> {
	return browser.execute(() => {
		const text = (e: Element | null | undefined) =>
			(e?.textContent ?? '').replace(/\s+/g, ' ').trim();
		const lines = (root: Element | null) =>
			[...(root?.querySelectorAll('li[data-counterparty-id]') ?? [])].map((li) => {
				const row = li.querySelector('a > span')?.children;
				return {
					id: li.getAttribute('data-counterparty-id') ?? '',
					name: text(row?.[1]),
					value: text(row?.[2])
				};
			});
		const card = (id: string) => document.querySelector(`[data-testid="${id}"]`);
		return {
			cells: [...(card('home-summary')?.querySelectorAll('[data-slot="stat-cell"]') ?? [])].map(
				(c) => [text(c.querySelector('dt')), text(c.querySelector('dd'))] as [string, string]
			),
			custody: lines(card('home-custody')),
			blocks: [...document.querySelectorAll('[data-testid="open-accounts-block"]')].map((b) => ({
				title: text(b.querySelector('h3')),
				total: text(b.querySelector('[data-slot="open-accounts-total"]')),
				lines: lines(b)
			})),
			recent: [...document.querySelectorAll('[data-testid="recent-row"]')].map((r) => ({
				id: r.getAttribute('data-entry-id') ?? '',
				figure: text(r.lastElementChild)
			})),
			activity: {
				groups: (() => {
					const chart = card('home-activity')?.querySelector('[data-slot="activity-chart"]');
					return chart ? Number(chart.getAttribute('data-groups')) : null;
				})(),
				empty: text(card('home-activity')).includes('Bu sezon henüz fındık gelmedi.')
			}
		};
	});
}

/**
 * Opens the home page from the sidebar with the page's backend calls
 * recorded: their token and addresses, to ask the server the same questions.
 */
async function openHomeRecording(): Promise<{ token: string; urls: string[] }> {
	await open(browser, '/transactions');
	await byText(browser, 'İşlemler', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	await browser.execute((api) => {
		const calls: string[] = [];
		(window as unknown as { __homeCalls: string[] }).__homeCalls = calls;
		const original = window.fetch;
		window.fetch = (input, init) => {
			const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
			const auth = new Headers(init?.headers).get('Authorization');
			if (url.startsWith(api) && auth) {
				document.documentElement.dataset.homeToken = auth;
				calls.push(url);
			}
			return original(input, init);
		};
	}, API);
	await browser.$('//a[@href="/"][normalize-space(.)="Panel"]').click();
	await byText(browser, 'Panel', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	return browser.execute(() => ({
		token: document.documentElement.dataset.homeToken ?? '',
		urls: (window as unknown as { __homeCalls: string[] }).__homeCalls
	}));
}

async function settled(): Promise<Shown> {
	let shown: Shown | null = null;
	await browser.waitUntil(
		async () => {
			shown = await readHome();
			return (
				shown.cells.length === 6 &&
				shown.custody.length > 0 &&
				shown.blocks.length === 2 &&
				shown.recent.length > 0 &&
				(shown.activity.groups !== null || shown.activity.empty)
			);
		},
		{ timeout: TIMEOUT, timeoutMsg: 'the home blocks never showed their figures' }
	);
	return shown!;
}

describe('home', () => {
	it('shows the figures the server gives for the seeded data in every block', async () => {
		const { token, urls } = await openHomeRecording();
		assert.ok(token, 'the page sent no token');
		const shown = await settled();
		assert.equal(
			await browser.$('[data-testid="home-summary"] .text-destructive').isExisting(),
			false,
			'a block shows an error'
		);

		const ask = async <T>(url: string): Promise<T> => {
			const answer = await fetch(url, {
				headers: { Authorization: token, Accept: 'application/json' }
			});
			assert.equal(answer.status, 200, url);
			return ((await answer.json()) as { data: T }).data;
		};
		const asked = (path: string) => {
			const url = urls.find((u) => new URL(u).pathname === `/api/v1${path}`);
			assert.ok(url, `the page never asked for ${path}`);
			return url;
		};

		// Stat strip: the default product (the first with a base yield) of the summary.
		type ProductSummary = Record<string, number | null | undefined> & { productId: string };
		const products = await ask<{ id: string; baseYieldRate: number | null }[]>(`${API}/products`);
		const product = products.find((p) => p.baseYieldRate != null) ?? products[0];
		const summary = await ask<{
			totalPayable: number;
			totalReceivable: number;
			products: ProductSummary[];
		}>(asked('/analytics/summary'));
		const p = summary.products.find((s) => s.productId === product.id) ?? summary.products[0];
		assert.ok((p.stockKg ?? 0) > 0, 'the seeded stock is empty');
		assert.deepEqual(shown.cells, [
			['Depodaki fındık', kg(p.stockKg ?? 0)],
			['Emanetteki fındık', kg(p.depositedKg ?? 0)],
			['Kendi stoğumuz', kg(p.ownedKg ?? 0)],
			['Stok değeri (bugünkü fiyat)', p.stockValue == null ? '—' : money(p.stockValue)],
			['Müşterilere borcumuz', money(summary.totalPayable)],
			['Müşterilerden alacağımız', money(summary.totalReceivable)]
		]);

		// The five customers holding the most custody, in the server's order.
		const ranking = await ask<{ counterpartyId: string; name: string; value: number }[]>(
			asked('/analytics/counterparties')
		);
		assert.equal(ranking.length, 5);
		assert.deepEqual(
			shown.custody,
			ranking.map((r) => ({ id: String(r.counterpartyId), name: r.name, value: kg(r.value) }))
		);

		// Both sides of the open accounts: their totals and four largest lines.
		type SheetLine = { counterpartyId: string; name: string; amount: number };
		const sheet = await ask<{
			money: {
				receivable: SheetLine[];
				payable: SheetLine[];
				totalReceivable: number;
				totalPayable: number;
			};
		}>(asked('/analytics/balance-sheet'));
		const side = (title: string, lines: SheetLine[], total: number) => ({
			title,
			total: money(total),
			lines: lines
				.slice(0, 4)
				.map((l) => ({ id: String(l.counterpartyId), name: l.name, value: money(l.amount) }))
		});
		assert.ok(sheet.money.totalReceivable > 0 && sheet.money.totalPayable > 0);
		assert.deepEqual(shown.blocks, [
			side('Alacaklarımız', sheet.money.receivable, sheet.money.totalReceivable),
			side('Borçlarımız', sheet.money.payable, sheet.money.totalPayable)
		]);

		// The eight latest entries, newest first, with their weight or amount.
		const journal = await ask<{
			items: { id: string; type: string; payableWeightKg: number; amount: number }[];
		}>(asked('/ledger-entries'));
		assert.equal(journal.items.length, 8);
		assert.deepEqual(
			shown.recent,
			journal.items.map((e) => ({
				id: String(e.id),
				figure: e.type === 'deposit' ? kg(e.payableWeightKg) : money(e.amount)
			}))
		);

		// The season's weeks: a group each when goods came in or were bought, else the empty text.
		const weeks = await ask<{ depositCount: number; purchasedKg: number }[]>(
			asked('/analytics/activity')
		);
		const active = weeks.some((w) => w.depositCount > 0 || w.purchasedKg > 0);
		assert.deepEqual(
			shown.activity,
			active ? { groups: weeks.length, empty: false } : { groups: null, empty: true }
		);
	});

	it('leads from a latest entry to its customer', async () => {
		await open(browser, '/');
		const row = browser.$('[data-testid="recent-row"][data-href^="/customers/"]');
		await row.waitForDisplayed({ timeout: TIMEOUT });
		const href = String(await row.getAttribute('data-href'));
		await row.scrollIntoView();
		await row.$('td').click();
		await waitForPath(browser, href);
		assert.equal(await where(browser), href);
	});
});
