// The station's everyday entries with the keyboard alone, through the real
// program: every key press is counted, and the three entries a grower's visit
// needs (deposit, purchase, payment) must fit the budget.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, open, waitForPath, waitForSettled } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

/** Key presses for a deposit, a purchase and a payment through "Yeni işlem". */
const BUDGET = 45;

let presses = 0;

/** One key, or one chord of keys held together: one press. */
async function press(...chord: string[]): Promise<void> {
	presses++;
	await browser.keys(chord);
}

/** Each character is a press. */
async function type(text: string): Promise<void> {
	presses += [...text].length;
	await browser.keys([...text]);
}

function focused(): Promise<string> {
	return browser.execute(() => {
		const e = document.activeElement;
		return e ? `${e.tagName.toLowerCase()}#${e.id}|${e.textContent?.trim() ?? ''}` : '';
	});
}

async function waitFor(what: string, check: () => Promise<boolean>): Promise<void> {
	await browser.waitUntil(check, { timeout: TIMEOUT, timeoutMsg: `never: ${what}` });
}

const dialogOpen = () => browser.$('[data-slot="dialog-content"]').isExisting();

/** The highlighted row of the open list starts with `name`. */
function highlighted(name: string): () => Promise<boolean> {
	return () =>
		browser.execute(
			(n) =>
				document
					.querySelector('[data-command-item][data-selected]')
					?.textContent?.trim()
					.startsWith(n) ?? false,
			name
		);
}

/** A grower of the demo data who has nuts in custody: its name and id. */
async function aGrower(): Promise<{ name: string; id: string }> {
	await open(browser, '/');
	await waitForPath(browser, '/');
	const selector = '[data-testid="home-custody"] li[data-counterparty-id]';
	const row = browser.$(selector);
	await row.waitForExist({ timeout: TIMEOUT });
	const id = (await row.getAttribute('data-counterparty-id')) ?? '';
	const name = await browser.execute(
		(s) => document.querySelector(`${s} a > span`)?.children[1]?.textContent?.trim() ?? '',
		selector
	);
	assert.ok(id && name, 'the demo data has a grower with custody');
	return { name, id };
}

/** Opens the kind's entry dialog by its key, picks `name`, types the figure and saves. */
async function entry(key: string, name: string, fieldId: string, figure: string): Promise<void> {
	await press('Alt', key);
	await waitFor('the entry dialog opens', dialogOpen);
	await waitFor('the customer field has the focus', async () =>
		(await focused()).startsWith('button#entry-customer')
	);
	await press('Enter');
	await waitFor('the search field has the focus', () =>
		browser.execute(() => document.activeElement?.getAttribute('data-slot') === 'command-input')
	);
	// The first letters that tell the grower apart.
	const typed = name.slice(0, 5);
	await type(typed);
	await waitFor(`"${name}" is highlighted`, highlighted(name));
	await press('Enter');
	await waitFor('the customer is chosen', async () => (await focused()).includes(name));
	while (!(await focused()).startsWith(`input#${fieldId}`)) {
		assert.ok(presses < BUDGET * 2, `Tab never reached #${fieldId}`);
		await press('Tab');
	}
	await type(figure);
	await press('Enter');
	await waitFor('the entry is saved and the dialog closes', async () => !(await dialogOpen()));
}

describe('keyboard-first entry', () => {
	it('a deposit, a purchase and a payment through "Yeni işlem" fit the budget', async () => {
		const grower = await aGrower();
		presses = 0;
		await entry('1', grower.name, 'entry-gross', '500');
		await entry('2', grower.name, 'entry-payable', '200');
		await entry('4', grower.name, 'entry-amount', '1000');
		assert.ok(presses <= BUDGET, `${presses} key presses, budget ${BUDGET}`);
	});

	it('the first tab stop skips the sidebar to the page', async () => {
		await open(browser, '/customers');
		await waitForPath(browser, '/customers');
		await browser.$('[data-testid="app-main"]').waitForExist({ timeout: TIMEOUT });
		await browser.keys('Tab');
		assert.equal(await focused(), 'a#|İçeriğe geç');
		await browser.keys('Enter');
		assert.match(await focused(), /^main#main\|/);
		assert.equal(await browser.execute(() => location.pathname), '/customers');
	});

	it('the palette opens a typed customer with Enter and stays in place as its list shrinks', async () => {
		const grower = await aGrower();
		await browser.keys(['Control', 'k']);
		const box = browser.$('[data-slot="dialog-content"]');
		await box.waitForDisplayed({ timeout: TIMEOUT });
		await waitFor('the first customers are listed', async () =>
			browser.execute(() => document.querySelectorAll('[data-command-item]').length > 2)
		);
		// Measured once the opening zoom has ended, however long a busy machine takes over it.
		await waitForSettled(browser, box);
		// The top as laid out: WebDriver rounds it, and the opening zoom's end leaves a few
		// thousandths of a pixel that can round either way.
		const top = async () =>
			browser.execute(
				(el: HTMLElement) => el.getBoundingClientRect().top,
				(await box) as unknown as HTMLElement
			);
		const before = await top();
		await browser.keys([...grower.name]);
		await waitFor(`"${grower.name}" is highlighted`, highlighted(grower.name));
		const after = await top();
		assert.ok(Math.abs(after - before) < 0.5, `the palette moved from ${before} to ${after}`);
		await browser.keys('Enter');
		await waitForPath(browser, `/customers/${grower.id}`);
	});
});
