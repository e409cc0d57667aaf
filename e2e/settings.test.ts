// The settings pages through the real program against a freshly seeded local
// stack: the user's name and the organization's name change at the service and
// show in the sidebar; an invitation is sent and revoked.
import { describe, it } from 'node:test';
import { TIMEOUT, byText, clickText, open, textOf, waitForPath } from './support/session-app.ts';
import { signedInFile, toast } from './support/signed-in.ts';

let browser: WebdriverIO.Browser;
signedInFile((started) => (browser = started));

async function replaceText(id: string, text: string): Promise<void> {
	const input = browser.$(`[id="${id}"]`);
	await input.waitForDisplayed({ timeout: TIMEOUT });
	await input.click();
	await input.clearValue();
	await input.addValue(text);
}

async function sidebarShows(testId: string, text: string): Promise<void> {
	await browser.waitUntil(async () => (await textOf(browser, testId)) === text, {
		timeout: TIMEOUT,
		timeoutMsg: `the sidebar never showed "${text}"`
	});
}

describe('settings', () => {
	it('renames the user', async () => {
		await open(browser, '/settings');
		await waitForPath(browser, '/settings/account');
		await browser
			.$('[data-testid="settings-section-profile"]')
			.waitForDisplayed({ timeout: TIMEOUT });
		await replaceText('profile-first-name', 'Ayşegül');
		await clickText(browser, 'Kaydet', '*[@data-testid="settings-section-profile"]//button');
		await toast(browser, 'Profiliniz kaydedildi.');
		await sidebarShows('user-name', 'Ayşegül Yılmaz');
	});

	it('renames the organization', async () => {
		await open(browser, '/settings/organization');
		await browser
			.$('[data-testid="settings-section-organization-info"]')
			.waitForDisplayed({ timeout: TIMEOUT });
		await replaceText('organization-name', 'Yılmaz Fındık Tarım');
		await clickText(
			browser,
			'Kaydet',
			'*[@data-testid="settings-section-organization-info"]//button'
		);
		await toast(browser, 'İşletme adı kaydedildi.');
		await sidebarShows('org-name', 'Yılmaz Fındık Tarım');
	});

	it('invites a colleague and revokes the invitation', async () => {
		await clickText(browser, 'Kişi davet et', 'button');
		await replaceText('invite-addresses', 'yeni.kisi@ledgora.test');
		await clickText(browser, 'Davet gönder', 'button');
		await toast(browser, 'yeni.kisi@ledgora.test davet edildi.');
		const row = browser.$(
			'//*[@data-testid="invitation-row"][.//*[normalize-space(.)="yeni.kisi@ledgora.test"]]'
		);
		await row.waitForDisplayed({ timeout: TIMEOUT });
		await row.$('button').click();
		await toast(browser, 'yeni.kisi@ledgora.test daveti iptal edildi.');
		await row.waitForExist({ timeout: TIMEOUT, reverse: true });
		await byText(browser, 'İşletme ayarları', 'h1').waitForDisplayed({ timeout: TIMEOUT });
	});
});
