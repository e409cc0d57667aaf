// A buying station's daily work through the real program against a freshly
// seeded local stack: customers, today's price, the five kinds of entry with
// their previews and the server's figures, products and a backdated price.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';
import {
	TIMEOUT,
	byText,
	clickText,
	frameShown,
	open,
	signInAs,
	signOut,
	waitForPath,
	waitForSettled,
	where
} from './support/session-app.ts';
import { toast as shownToast } from './support/signed-in.ts';
import { registerTestBrowser } from './support/session-browser-plan.ts';
import { DEMO_USERS, startStack, type Stack } from './support/session-stack.ts';

let stack: Stack;
let app: RunningApp;
let browser: WebdriverIO.Browser;

const GROWER = 'Hasan Testoğlu';
const BUYER = 'Deneme Fındık Sanayi A.Ş.';
const NATIONAL_ID = '10000000146';

before(async () => {
	registerTestBrowser();
	stack = await startStack();
	app = await startApp();
	browser = app.browser;
	await waitForPath(browser, /^\/sign-in/);
	await signInAs(browser, DEMO_USERS.admin.email);
	await frameShown(browser);
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
});

/**
 * The control a dialog's label names (its `for`), matched on the label's own
 * first text; the page behind the dialog has fields of the same names.
 */
async function field(label: string) {
	const element = browser.$(
		`//*[@data-slot="dialog-content"]//label[starts-with(normalize-space(.), ${JSON.stringify(label)})]`
	);
	await element.waitForExist({ timeout: TIMEOUT });
	const id = await element.getAttribute('for');
	return browser.$(`[id="${id}"]`);
}

async function typeInto(label: string, text: string): Promise<void> {
	const input = await field(label);
	await input.waitForDisplayed({ timeout: TIMEOUT });
	await input.click();
	await input.clearValue();
	await input.addValue(text);
}

// A customer's page behind a dialog has a "Kaydet" button of its own.
const DIALOG_BUTTON = '*[@data-slot="dialog-content"]//button';

/** The open dialog's text, whitespace folded. */
async function dialogText(): Promise<string> {
	const dialog = browser.$('[data-slot="dialog-content"]');
	await dialog.waitForDisplayed({ timeout: TIMEOUT });
	return (await dialog.getText()).replace(/\s+/g, ' ');
}

async function waitForDialogText(text: string): Promise<void> {
	let shown = '';
	try {
		await browser.waitUntil(async () => (shown = await dialogText()).includes(text), {
			timeout: TIMEOUT
		});
	} catch {
		throw new Error(`the dialog never showed "${text}"; it shows: ${shown}`);
	}
}

async function dialogClosed(): Promise<void> {
	await browser.$('[data-slot="dialog-content"]').waitForExist({ timeout: TIMEOUT, reverse: true });
}

const toast = (text: string) => shownToast(browser, text);

async function dialogTitle(text: string): Promise<void> {
	await byText(browser, text, '*[@data-slot="dialog-title"]').waitForDisplayed({
		timeout: TIMEOUT
	});
}

/** "Yeni işlem" → the kind's item. */
async function startEntry(action: string): Promise<void> {
	// The last dialog's overlay must be gone before the header takes clicks.
	await browser.$('[data-slot="dialog-overlay"]').waitForExist({ timeout: TIMEOUT, reverse: true });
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
	const item = browser.$(
		`//*[@role="menuitem"][.//span[normalize-space(.)=${JSON.stringify(action)}]]`
	);
	await item.waitForClickable({ timeout: TIMEOUT });
	await item.click();
	await dialogTitle(action);
}

/** Picks a customer in the dialog's picker by searching for its name. */
async function pickCustomer(name: string): Promise<void> {
	await browser.$('#entry-customer').click();
	const search = browser.$('[data-slot="command-input"]');
	await search.waitForDisplayed({ timeout: TIMEOUT });
	await search.addValue(name);
	// The search answers after a pause in typing; until then the list shows the last answer.
	await browser.waitUntil(
		() =>
			browser.execute((name: string) => {
				const found = [...document.querySelectorAll('[data-slot="command-item"]')].filter(
					(item) => !item.getAttribute('data-value')?.startsWith('__')
				);
				return found.length > 0 && found.every((item) => item.textContent?.includes(name));
			}, name),
		{ timeout: TIMEOUT, timeoutMsg: `the picker never answered the search for ${name}` }
	);
	const item = browser.$(
		`//*[@data-slot="command-item"][.//span[normalize-space(.)=${JSON.stringify(name)}]]`
	);
	await waitForSettled(browser, item);
	await item.click();
	// Read from the document: the trigger cuts its text with an ellipsis.
	const chosen = () =>
		browser.execute(() => document.getElementById('entry-customer')?.textContent ?? '');
	await browser.waitUntil(async () => (await chosen()).includes(name), {
		timeout: TIMEOUT,
		timeoutMsg: `the picker never showed ${name}`
	});
	// The list fades out over the fields below it.
	await browser
		.$('[data-slot="popover-content"]')
		.waitForExist({ timeout: TIMEOUT, reverse: true });
}

/** "12.345,5 kg" → 12345.5. */
function turkishNumber(text: string): number {
	return Number(
		text
			.replace(/[^\d,.-]/g, '')
			.replace(/\./g, '')
			.replace(',', '.')
	);
}

const kg = (n: number) =>
	`${new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 }).format(n)} kg`;

describe('customers', () => {
	it('adds a grower, and names a national ID that is taken', async () => {
		await open(browser, '/customers');
		await frameShown(browser);
		await clickText(browser, 'Müşteri ekle', 'button');
		await waitForDialogText('Yeni müşteri');
		await typeInto('Ad', 'Hasan');
		await typeInto('Soyad', 'Testoğlu');
		await clickText(browser, 'TC kimlik no, adres, not ekle', 'button');
		await typeInto('TC kimlik no', NATIONAL_ID);
		await clickText(browser, 'Müşteriyi ekle', 'button');
		await toast(`${GROWER} eklendi.`);
		await waitForPath(browser, /^\/customers\/\d+$/);

		// The address opens the form at once and gives the key up.
		await open(browser, '/customers?new=1');
		await waitForDialogText('Yeni müşteri');
		await waitForPath(browser, '/customers');
		await typeInto('Ad', 'Hüseyin');
		await typeInto('Soyad', 'Testoğlu');
		await clickText(browser, 'TC kimlik no, adres, not ekle', 'button');
		await typeInto('TC kimlik no', NATIONAL_ID);
		await clickText(browser, 'Müşteriyi ekle', 'button');
		await waitForDialogText('Bu TC kimlik no başka bir müşteride kayıtlı.');
		assert.equal(await (await field('TC kimlik no')).getValue(), NATIONAL_ID);
		await clickText(browser, 'Vazgeç', 'button');
		// What was typed is not thrown away unasked.
		await clickText(browser, 'Değişiklikleri at', '*[@role="alertdialog"]//button');
		await dialogClosed();
	});

	it('adds a buyer company', async () => {
		await open(browser, '/customers');
		await frameShown(browser);
		await clickText(browser, 'Müşteri ekle', 'button');
		await waitForDialogText('Yeni müşteri');
		await clickText(browser, 'Şirket (alıcı)', 'button');
		await typeInto('Şirket unvanı', BUYER);
		await typeInto('Vergi no', '1234567890');
		await clickText(browser, 'Müşteriyi ekle', 'button');
		await toast(`${BUYER} eklendi.`);
		await waitForPath(browser, /^\/customers\/\d+$/);
	});
});

describe("today's price", () => {
	it('is entered from the header and shown there', async () => {
		const button = browser.$('[data-slot="today-price-button"]');
		await button.click();
		const input = browser.$('#today-price');
		await input.waitForDisplayed({ timeout: TIMEOUT });
		await input.addValue('40');
		await clickText(browser, 'Fiyatı güncelle', 'button');
		await toast('Fındık fiyatı 40,00 ₺/kg olarak güncellendi.');
		await browser.waitUntil(async () => (await button.getText()).includes('40,00 ₺/kg'), {
			timeout: TIMEOUT,
			timeoutMsg: 'the header never showed the new price'
		});
	});
});

describe('entries', () => {
	it('previews a deposit with yield 52 on base 50 and saves the server’s weight', async () => {
		await startEntry('Fındık Geldi');
		await pickCustomer(GROWER);
		await typeInto('Kilo', '1000');
		await typeInto('Randıman', '52');
		await waitForDialogText('Randıman farkı +40 kg Esas (net) kilo 1.040 kg');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('1.040 kg fındık emanete alındı.');
		await dialogClosed();
	});

	it('buys a deposit at once at today’s price', async () => {
		await startEntry('Fındık Geldi');
		await pickCustomer(GROWER);
		await typeInto('Kilo', '1000');
		await typeInto('Randıman', '52');
		await clickText(browser, 'Emanete almadan hemen satın al', 'label');
		await dialogTitle('Fındık geldi ve alındı');
		assert.equal(await (await field('Fiyat')).getValue(), '40,00');
		await waitForDialogText('Tutar 41.600 ₺');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('1.040 kg fındık alındı: 41.600 ₺.');
		await dialogClosed();
	});

	it('warns about a purchase beyond custody and shows the server’s figures', async () => {
		await startEntry('Fındık Al');
		await pickCustomer(GROWER);
		await waitForDialogText('Emanette 1.040 kg');
		await typeInto('Kilo (esas)', '1200');
		await waitForDialogText(
			'160 kg emanetten fazla alınıyor: müşterinin bize 160 kg fındık borcu olur, getirdiğinde emanetten düşer.'
		);
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('1.200 kg fındık alındı: 48.000 ₺.');
		await dialogClosed();
	});

	it('warns about a sale beyond stock and still saves it', async () => {
		await startEntry('Fındık Sat');
		await pickCustomer(BUYER);
		const stockLine = browser.$('[data-slot="entry-stock"]');
		await stockLine.waitForDisplayed({ timeout: TIMEOUT });
		const stock = turkishNumber(await stockLine.getText());
		const sold = Math.round((stock + 100) * 100) / 100;
		await typeInto('Kilo', String(sold).replace('.', ','));
		await waitForDialogText(
			'Depoda bu kadar fındık yok: satıştan sonra depo -100 kg görünecek. Satış yine de kaydedilir.'
		);
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await browser
			.$(
				`//*[@data-sonner-toast]//*[starts-with(normalize-space(.), ${JSON.stringify(`${kg(sold)} fındık satıldı → ${BUYER}: `)})]`
			)
			.waitForDisplayed({ timeout: TIMEOUT });
		await dialogClosed();
	});

	it('previews the balance after a payout and a collection', async () => {
		// Bought 41.600 ₺ and 48.000 ₺ from the grower: we owe 89.600 ₺.
		await startEntry('Ödeme Yap');
		await pickCustomer(GROWER);
		await typeInto('Tutar', '1000');
		await waitForDialogText('Borcumuz 89.600 ₺ Borcumuz 88.600 ₺');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('1.000 ₺ ödeme kaydedildi.');
		await dialogClosed();

		await startEntry('Tahsilat Al');
		await pickCustomer(GROWER);
		await typeInto('Tutar', '500');
		await waitForDialogText('Borcumuz 88.600 ₺ Borcumuz 89.100 ₺');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('500 ₺ tahsilat kaydedildi.');
		await dialogClosed();
	});
});

describe('entry dialog', () => {
	it('creates a customer from the picker and keeps it for the next entry', async () => {
		await startEntry('Ödeme Yap');
		await browser.$('#entry-customer').click();
		const search = browser.$('[data-slot="command-input"]');
		await search.waitForDisplayed({ timeout: TIMEOUT });
		await search.addValue('Yeni Müşteri Deneme');
		await clickText(
			browser,
			'“Yeni Müşteri Deneme” adlı yeni müşteri ekle',
			'*[@data-slot="command-item"]'
		);
		await byText(browser, 'Yeni müşteri', '*[@data-slot="dialog-title"]').waitForDisplayed({
			timeout: TIMEOUT
		});
		assert.equal(await (await field('Ad')).getValue(), 'Yeni');
		assert.equal(await (await field('Soyad')).getValue(), 'Müşteri Deneme');
		await clickText(browser, 'Müşteriyi ekle', 'button');
		await toast('Yeni Müşteri Deneme eklendi.');
		await browser.waitUntil(
			async () =>
				(
					await browser.execute(() => document.getElementById('entry-customer')?.textContent ?? '')
				).includes('Yeni Müşteri Deneme'),
			{ timeout: TIMEOUT, timeoutMsg: 'the new customer was not taken' }
		);

		await typeInto('Tutar', '250');
		await clickText(browser, 'Kaydet ve yenisi', DIALOG_BUTTON);
		await toast('250 ₺ ödeme kaydedildi.');
		await browser.waitUntil(async () => (await (await field('Tutar')).getValue()) === '', {
			timeout: TIMEOUT,
			timeoutMsg: 'the amount was kept'
		});
		await dialogTitle('Ödeme Yap');
		await browser.keys('Escape');
		await dialogClosed();
	});
});

describe('products and prices', () => {
	it('draws the default product’s price history', async () => {
		await open(browser, '/prices');
		await byText(browser, 'Günün fındık fiyatı', 'dt').waitForDisplayed({ timeout: TIMEOUT });
		const chart = browser.$('[data-slot="price-chart"]');
		await chart.waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Piyasa fiyatı').waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Ort. alım fiyatı').waitForDisplayed({ timeout: TIMEOUT });
		assert.ok((await chart.$$('path').length) > 0, 'no line drawn');
	});

	it('a member sees no product controls', async () => {
		await signOut(browser);
		await signInAs(browser, 'mehmet@ledgora.test');
		await frameShown(browser);
		await open(browser, '/prices');
		await byText(browser, 'Fiyatlar', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Fiyatı kaydet', 'button').waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await byText(browser, 'Yeni ürün', 'button').isExisting(), false);
		assert.equal(await browser.$('[aria-label="Ürün ayarları"]').isExisting(), false);
		await signOut(browser);
		await signInAs(browser, DEMO_USERS.admin.email);
		await frameShown(browser);
	});

	it('an administrator creates a product, is refused a taken name, and edits it', async () => {
		await open(browser, '/prices');
		await clickText(browser, 'Yeni ürün', 'button');
		await waitForDialogText('Yeni ürün');
		await typeInto('Ürün adı', 'Fındık');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await waitForDialogText('Bu adla bir ürün zaten var.');
		await typeInto('Ürün adı', 'Ceviz');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('Ceviz eklendi.');
		await dialogClosed();
		await browser.waitUntil(async () => /[?&]product=\d+/.test(await where(browser)), {
			timeout: TIMEOUT
		});
		await byText(browser, 'Günün ceviz fiyatı', 'dt').waitForDisplayed({ timeout: TIMEOUT });

		await browser.$('[aria-label="Ürün ayarları"]').click();
		await waitForDialogText('Ürünü düzenle');
		await typeInto('KDV oranı', '8');
		await clickText(browser, 'Kaydet', DIALOG_BUTTON);
		await toast('Ürün kaydedildi.');
	});

	it('sends a backdated price from the start of that day in Istanbul', async () => {
		// The product page shows Ceviz, which has no price yet.
		await clickText(browser, 'Geçmiş bir gün için', 'label');
		await browser.$('//button[starts-with(normalize-space(.), "Bugün ·")]').click();
		await clickText(browser, 'Dün', 'button');
		await browser.$('#new-price').addValue('12,5');
		await clickText(browser, 'Fiyatı kaydet', 'button');
		await toast('Ceviz fiyatı 12,50 ₺/kg olarak kaydedildi.');

		const yesterday = new Intl.DateTimeFormat('tr-TR', {
			timeZone: 'Europe/Istanbul',
			day: '2-digit',
			month: '2-digit',
			year: 'numeric'
		}).format(new Date(Date.now() - 86_400_000));
		await byText(browser, `${yesterday} 00:00`, 'td').waitForDisplayed({ timeout: TIMEOUT });
	});
});
