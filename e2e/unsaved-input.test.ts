// Typed input is not thrown away unasked, in the real window: Escape in the
// entry dialog, leaving a page from the sidebar and closing the window ask
// first; "Vazgeç" keeps what was typed.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open, where } from './support/session-app.ts';
import { signedInFile } from './support/signed-in.ts';
import { requestWindowClose } from './support/window-close.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

const QUESTION = 'Kaydedilmemiş değişiklikler atılsın mı?';

async function question(shown: boolean): Promise<void> {
	await byText(browser, QUESTION, '*[@role="alertdialog"]//*').waitForDisplayed({
		timeout: TIMEOUT,
		reverse: !shown,
		timeoutMsg: shown ? 'the question did not show' : 'the question stayed'
	});
}

async function answer(button: 'Vazgeç' | 'Değişiklikleri at'): Promise<void> {
	// A click while the question still zooms in can miss it.
	await browser.waitUntil(
		() =>
			browser.execute(() => {
				const shown = document.querySelector('[role="alertdialog"]');
				return !!shown && !shown.hasAttribute('data-starting-style');
			}),
		{ timeout: TIMEOUT, timeoutMsg: 'the question did not settle' }
	);
	await clickText(browser, button, '*[@role="alertdialog"]//button');
}

const value = (id: string) => browser.$(`[id="${id}"]`).getValue();

/** "Yeni işlem" → "Fındık Geldi", with a weight typed. */
async function startDeposit(kilo: string): Promise<void> {
	const trigger = browser.$('[data-testid="new-entry-menu"]');
	await trigger.waitForClickable({ timeout: TIMEOUT });
	await trigger.click();
	// Items take clicks once the menu has finished opening.
	await browser.waitUntil(
		() =>
			browser.execute(() => {
				const menu = document.querySelector('[role="menu"]');
				return !!menu && !menu.hasAttribute('data-starting-style');
			}),
		{ timeout: TIMEOUT, timeoutMsg: 'the menu did not open' }
	);
	const item = browser.$('//*[@role="menuitem"][.//span[normalize-space(.)="Fındık Geldi"]]');
	await item.waitForClickable({ timeout: TIMEOUT });
	await item.click();
	const input = browser.$('#entry-gross');
	await input.waitForDisplayed({ timeout: TIMEOUT });
	await input.click();
	await input.addValue(kilo);
}

describe('typed input', () => {
	it('Escape in the entry dialog asks, and "Vazgeç" keeps the text', async () => {
		await open(browser, '/');
		await startDeposit('1250');
		await browser.keys('Escape');
		await question(true);
		await answer('Vazgeç');
		await question(false);
		assert.ok(await browser.$('[data-slot="dialog-content"]').isDisplayed(), 'the dialog closed');
		assert.equal(await value('entry-gross'), '1.250');

		await browser.keys('Escape');
		await answer('Değişiklikleri at');
		await browser
			.$('[data-slot="dialog-content"]')
			.waitForExist({ timeout: TIMEOUT, reverse: true });
	});

	it('leaving a page with a typed price asks, and "Vazgeç" stays', async () => {
		await open(browser, '/prices');
		const price = browser.$('#new-price');
		await price.waitForDisplayed({ timeout: TIMEOUT });
		await price.click();
		await price.addValue('150');
		await browser.$('//a[@href="/customers"]').click();
		await question(true);
		await answer('Vazgeç');
		await question(false);
		assert.equal(await where(browser), '/prices');
		assert.equal(await value('new-price'), '150,00');

		await browser.$('//a[@href="/customers"]').click();
		await answer('Değişiklikleri at');
		await browser.waitUntil(async () => (await where(browser)) === '/customers', {
			timeout: TIMEOUT,
			timeoutMsg: 'the page was not left after the discard'
		});
	});

	it('closing the window with typed input asks; "Vazgeç" keeps the window', async () => {
		await startDeposit('980');
		requestWindowClose();
		await question(true);
		await answer('Vazgeç');
		await question(false);
		assert.equal(await value('entry-gross'), '980');

		// Asked again, the discard lets the window close and the program end.
		requestWindowClose();
		// The window goes while the click is answered: what counts is that it is gone.
		await answer('Değişiklikleri at').catch(() => {});
		await browser.waitUntil(
			async () => {
				try {
					await browser.getTitle();
					return false;
				} catch {
					return true;
				}
			},
			{ timeout: TIMEOUT, interval: 250, timeoutMsg: 'the window did not close' }
		);
	});
});
