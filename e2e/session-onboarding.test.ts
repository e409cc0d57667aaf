// Users who cannot work yet: no organization (creates one), an invitation
// (joins it), and a demanded password reset behind re-verification. The
// real program under Xvfb against a freshly seeded local stack whose
// verifications count as recent for 3 seconds only.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startApp, type RunningApp } from './support/app.ts';
import {
	TIMEOUT,
	byText,
	clickText,
	frameShown,
	signInAs,
	signOut,
	textOf,
	waitForPath,
	where
} from './support/session-app.ts';
import { registerTestBrowser } from './support/session-browser-plan.ts';
import {
	DEMO_ORGANIZATION,
	DEMO_PASSWORD,
	DEMO_USERS,
	startStack,
	type Stack
} from './support/session-stack.ts';

const RECENT_SECONDS = 3;

let stack: Stack;
let app: RunningApp;
let browser: WebdriverIO.Browser;

before(async () => {
	registerTestBrowser();
	stack = await startStack(['--reverification-max-age', String(RECENT_SECONDS)]);
	app = await startApp();
	browser = app.browser;
	await waitForPath(browser, /^\/sign-in/);
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
});

describe('onboarding', () => {
	it('a user without organization creates one and enters', async () => {
		await signInAs(browser, DEMO_USERS.loner.email);
		await waitForPath(browser, '/select-organization');
		await byText(browser, 'Hoş geldiniz, Ali', 'h1').waitForDisplayed({ timeout: TIMEOUT });
		assert.equal(await textOf(browser, 'onboarding-email'), DEMO_USERS.loner.email);

		// Nothing to choose: the form stands open; a blank name is refused first.
		await byText(browser, 'Yeni işletme oluşturun', 'h2').waitForDisplayed({ timeout: TIMEOUT });
		await clickText(browser, 'Oluştur ve devam et', 'button');
		await byText(browser, 'İşletmenin adını yazın.').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('#organization-name').setValue('  Çelik Fındık  ');
		await clickText(browser, 'Oluştur ve devam et', 'button');
		await frameShown(browser);
		assert.equal(await where(browser), '/');
		assert.equal(await textOf(browser, 'org-name'), 'Çelik Fındık');
		await signOut(browser);
	});

	it('an invited user joins the organization', async () => {
		await signInAs(browser, DEMO_USERS.invited.email);
		await waitForPath(browser, '/select-organization');
		const invitations = browser.$('[data-testid="invitations"]');
		await invitations.waitForDisplayed({ timeout: TIMEOUT });
		assert.match(
			String(await invitations.getProperty('textContent')),
			new RegExp(`${DEMO_ORGANIZATION}[\\s\\S]*Üye olarak davet edildiniz`)
		);
		await clickText(browser, 'Katıl', 'button');
		await frameShown(browser);
		assert.equal(await textOf(browser, 'org-name'), DEMO_ORGANIZATION);
		await signOut(browser);
	});

	it('a user told to reset the password verifies again and sets a new one', async () => {
		await signInAs(browser, DEMO_USERS.resetting.email);
		await waitForPath(browser, '/reset-password');
		await byText(browser, 'Şifrenizi yenilemeniz gerekiyor', 'h1').waitForDisplayed({
			timeout: TIMEOUT
		});

		await browser.$('#new-password').setValue('Yeni.Sifre.2025');
		await browser.$('#confirm-password').setValue('Yeni.Sifre.2026');
		await clickText(browser, 'Şifreyi kaydet', 'button');
		await byText(browser, 'Şifreler aynı değil.').waitForDisplayed({ timeout: TIMEOUT });

		await browser.$('#confirm-password').setValue('Yeni.Sifre.2025');
		// Let the sign-in's verification grow old, so the service asks again.
		await browser.pause((RECENT_SECONDS + 1) * 1000);
		await clickText(browser, 'Şifreyi kaydet', 'button');
		const dialog = browser.$('[data-testid="reverification-dialog"]');
		await dialog.waitForDisplayed({ timeout: TIMEOUT });
		await byText(browser, 'Kimliğinizi doğrulayın').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('#reverify-password').waitForDisplayed({ timeout: TIMEOUT });
		await browser.$('#reverify-password').setValue(DEMO_PASSWORD);
		await clickText(browser, 'Doğrula', 'button');

		await frameShown(browser);
		assert.equal(await where(browser), '/');
		assert.equal(await textOf(browser, 'org-name'), DEMO_ORGANIZATION);
	});
});
