// Signing in through the system browser, staying signed in across restarts,
// redirects after sign-in, cancelled and stale attempts, the sidebar's
// organization switch and sign-out, the customer palette, the theme, and
// the frame's alert when the backend API cannot be reached. The real
// program under Xvfb against a freshly seeded local stack.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';
import {
	TIMEOUT,
	byText,
	clickText,
	deliverCallback,
	frameShown,
	open,
	signInAs,
	signInState,
	signOut,
	textOf,
	waitForPath,
	where
} from './support/session-app.ts';
import {
	nthVisit,
	planBrowser,
	browserVisits,
	registerTestBrowser
} from './support/session-browser-plan.ts';
import { DEMO_ORGANIZATION, DEMO_USERS, startStack, type Stack } from './support/session-stack.ts';

let stack: Stack;
let app: RunningApp;
let browser: WebdriverIO.Browser;

async function restartApp(): Promise<void> {
	await app.stop();
	app = await startApp();
	browser = app.browser;
}

before(async () => {
	registerTestBrowser();
	// The system prefers dark: a first start must still be light. A first start
	// has no stored choices, whatever an earlier file in this HOME left.
	process.env.GTK_THEME = 'Adwaita:dark';
	const dataHome = process.env.XDG_DATA_HOME ?? join(homedir(), '.local', 'share');
	rmSync(join(dataHome, 'tr.com.ledgora.desktop', 'localstorage'), {
		recursive: true,
		force: true
	});
	stack = await startStack();
	app = await startApp();
	browser = app.browser;
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
});

describe('first start', () => {
	it('is light although the system prefers dark', async () => {
		await waitForPath(browser, /^\/sign-in/);
		const [prefersDark, dark] = await browser.execute(() => [
			matchMedia('(prefers-color-scheme: dark)').matches,
			document.documentElement.classList.contains('dark')
		]);
		assert.equal(prefersDark, true, 'precondition: the system prefers dark');
		assert.equal(dark, false);
	});

	it('lands signed out on the sign-in page, keeping the requested page', async () => {
		assert.equal(await where(browser), '/sign-in?redirect_url=%2F');
		await byText(browser, 'Giriş yapın', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await browser.getTitle(), 'Giriş yapın · Ledgora');
	});
});

describe('browser sign-in', () => {
	it('cancelled in the browser returns to the start without a message', async () => {
		planBrowser({ action: 'cancel' });
		const before = browserVisits().length;
		await clickText(browser, 'Tarayıcıda giriş yap', 'button');
		await nthVisit(before + 1);
		await browser.waitUntil(async () => (await signInState(browser)) === 'start', {
			timeout: TIMEOUT
		});
		assert.equal(await browser.$('[role="alert"]').isExisting(), false);
	});

	it('ignores the callback of an older attempt and takes the newer one', async () => {
		planBrowser({ action: 'hold' });
		const before = browserVisits().length;
		await clickText(browser, 'Tarayıcıda giriş yap', 'button');
		const first = new URL((await nthVisit(before + 1)).url);
		await byText(browser, 'Tarayıcıda devam edin', 'h1').waitForDisplayed({ timeout: TIMEOUT });

		// "Vazgeç", then a fresh attempt: the first one's callback no longer counts.
		await clickText(browser, 'Vazgeç', 'button');
		await clickText(browser, 'Tarayıcıda giriş yap', 'button');
		const second = new URL((await nthVisit(before + 2)).url);
		assert.notEqual(second.searchParams.get('state'), first.searchParams.get('state'));
		// The first attempt's listener is still up and reports its callback.
		const stale = `code=stale-code&state=${first.searchParams.get('state')}`;
		assert.equal(await deliverCallback(first.searchParams.get('port')!, stale), 200);
		await browser.pause(500);
		assert.equal(await signInState(browser), 'waiting');
		assert.equal(await browser.$('[role="alert"]').isExisting(), false);

		// "Sayfayı tekrar aç" opens the same page; this time the user signs in.
		planBrowser({ action: 'sign-in', email: DEMO_USERS.admin.email, password: 'Findik.2024' });
		await clickText(browser, 'Sayfayı tekrar aç', 'button');
		const third = await nthVisit(before + 3);
		assert.equal(third.url, second.href);
		await frameShown(browser);
		assert.equal(await where(browser), '/');
	});

	it('shows the organization and the user in the sidebar', async () => {
		assert.equal(await textOf(browser, 'org-name'), DEMO_ORGANIZATION);
		assert.equal(await textOf(browser, 'user-name'), DEMO_USERS.admin.name);
	});

	it('stays signed in across a restart, with the token from the credential store', async () => {
		await restartApp();
		await frameShown(browser);
		assert.equal(await where(browser), '/');
		assert.equal(await textOf(browser, 'user-name'), DEMO_USERS.admin.name);
	});

	it('refuses a used code with its message', async () => {
		await signOut(browser);
		const used = new URL((await signInAs(browser, DEMO_USERS.admin.email)).callback!);
		await frameShown(browser);
		await signOut(browser);

		planBrowser({ action: 'hold' });
		const before = browserVisits().length;
		await clickText(browser, 'Tarayıcıda giriş yap', 'button');
		const attempt = new URL((await nthVisit(before + 1)).url);
		await deliverCallback(
			attempt.searchParams.get('port')!,
			`code=${used.searchParams.get('code')}&state=${attempt.searchParams.get('state')}`
		);
		await byText(
			browser,
			'Giriş bağlantısının süresi doldu ya da geçersiz. Masaüstü uygulamasından tekrar deneyin.'
		).waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await signInState(browser), 'start');
	});

	for (const [redirect, landing] of [
		['%2Freports', '/reports'],
		['%2F%2Fevil.example%2Fx', '/'],
		['https%3A%2F%2Fevil.example%2F', '/']
	]) {
		it(`after sign-in with redirect_url=${redirect} lands on ${landing}`, async () => {
			await open(browser, `/sign-in?redirect_url=${redirect}`);
			await signInAs(browser, DEMO_USERS.admin.email);
			await frameShown(browser);
			await waitForPath(browser, landing);
			await signOut(browser);
		});
	}
});

describe('in the frame', () => {
	before(async () => {
		await signInAs(browser, DEMO_USERS.admin.email);
		await frameShown(browser);
	});

	it('finds a customer with Ctrl+K and opens their page', async () => {
		await browser.keys(['Control', 'k']);
		const field = browser.$('input[placeholder="Ad, telefon ya da TC no…"]');
		await field.waitForDisplayed({ timeout: TIMEOUT });
		await field.setValue('Karadeniz');
		const row = browser.$('//*[@role="option"][contains(., "Karadeniz Fındık Sanayi")]');
		await row.waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Sonuçlar').waitForDisplayed({ timeout: TIMEOUT });
		await row.click();
		await waitForPath(browser, /^\/customers\/[^/?]+$/);
		await field.waitForExist({ reverse: true, timeout: TIMEOUT });
	});

	it('switches organization from the sidebar', async () => {
		// A second organization, made through the switcher's "Yeni işletme oluştur".
		await browser.$('[data-testid="org-switcher"]').click();
		await clickText(browser, 'Yeni işletme oluştur', '*[@role="menuitem"]');
		await waitForPath(browser, '/select-organization');
		await clickText(browser, 'Yeni işletme oluştur', 'button');
		await browser.$('#organization-name').setValue('Deniz Fındık');
		await clickText(browser, 'Oluştur ve devam et', 'button');
		await frameShown(browser);
		await browser.waitUntil(async () => (await textOf(browser, 'org-name')) === 'Deniz Fındık', {
			timeout: TIMEOUT
		});

		await browser.$('[data-testid="org-switcher"]').click();
		// The item holds the avatar's initial before the name.
		const item = browser.$(`//*[@role="menuitem"][contains(., "${DEMO_ORGANIZATION}")]`);
		await item.waitForClickable({ timeout: TIMEOUT });
		await item.click();
		await byText(browser, 'İşletme değiştirildi.').waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await textOf(browser, 'org-name'), DEMO_ORGANIZATION);
		assert.equal(await where(browser), '/');
	});

	it('keeps "Koyu" across a restart', async () => {
		await browser.$('[data-testid="user-menu"]').click();
		await clickText(browser, 'Görünüm', '*[@role="menuitem"]');
		await clickText(browser, 'Koyu', '*[@role="menuitemradio"]');
		const dark = () => browser.execute(() => document.documentElement.classList.contains('dark'));
		await browser.waitUntil(dark, { timeout: TIMEOUT });
		await restartApp();
		await frameShown(browser);
		assert.equal(await dark(), true);
	});

	it('shows the alert with "Tekrar dene" when the product list cannot be read', async () => {
		// The backend API moves away; the authentication service stays.
		await stack.stop();
		await stack.start(['--api-port', '18780']);
		await browser.refresh();
		const alert = browser.$('[data-testid="products-alert"]');
		await alert.waitForDisplayed({ timeout: TIMEOUT });
		assert.match(await alert.getText(), /Tekrar dene/);

		await stack.stop();
		await stack.start();
		await clickText(browser, 'Tekrar dene', 'button');
		await alert.waitForDisplayed({ reverse: true, timeout: TIMEOUT });
	});

	it('signs out to the sign-in page', async () => {
		await signOut(browser);
		await byText(browser, 'Giriş yapın', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	});
});
