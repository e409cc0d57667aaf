import { ClerkAPIResponseError } from '@clerk/shared/error';
import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { authState } from '$lib/auth/auth-state.svelte';
import { reverificationRequests } from '$lib/auth/reverification';
import { transportFailure } from '$lib/auth/test-failures';
import {
	fakeClerk,
	fakeEmail,
	fakeSession,
	fakeUser,
	reverificationRequired,
	serviceFailure,
	type FakeUser
} from '$lib/components/settings/settings-fakes';
import AccountPage from './+page.svelte';

const env = vi.hoisted(() => ({
	clerk: null as unknown,
	settings: { passwordMinLength: 8, googleEnabled: false, usernameEnabled: true },
	url: new URL('http://app.test/settings/account')
}));
const goto = vi.hoisted(() => vi.fn(async () => {}));
const signOut = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));
vi.mock('$app/state', () => ({
	page: {
		get url() {
			return env.url;
		}
	}
}));
vi.mock('$lib/auth/service', async (original) => {
	const actual = await original<typeof import('$lib/auth/service')>();
	return {
		...actual,
		getAuthService: () => env.clerk,
		authUserSettings: () => env.settings,
		refreshAuthState: vi.fn(actual.refreshAuthState),
		signOut
	};
});

function show(user: FakeUser, settings: Partial<typeof env.settings> = {}) {
	env.settings = { passwordMinLength: 8, googleEnabled: false, usernameEnabled: true, ...settings };
	const clerk = fakeClerk(user);
	env.clerk = clerk;
	authState.apply({ user: user as never, session: clerk.session as never });
	render(AccountPage);
	return userEvent.setup();
}

const section = (name: string) => screen.getByTestId(`settings-section-${name}`);
const success = () => vi.spyOn(toast, 'success');
const failure = () => vi.spyOn(toast, 'error');

/** Declines every re-verification the page asks for. */
function declineReverification() {
	return reverificationRequests.subscribe((open) => {
		if (open) queueMicrotask(() => reverificationRequests.answer(false));
	});
}

describe('account settings page', () => {
	beforeAll(() => {
		// jsdom lacks these; menus use them.
		Element.prototype.scrollIntoView = () => {};
		Element.prototype.hasPointerCapture = () => false;
	});
	beforeEach(() => {
		env.url = new URL('http://app.test/settings/account');
	});
	afterEach(() => {
		vi.restoreAllMocks();
		goto.mockClear();
		signOut.mockClear();
	});

	it('shows its header and the sections the instance allows', async () => {
		show(fakeUser({ deleteSelfEnabled: false }), { usernameEnabled: false });
		expect(screen.getByRole('heading', { name: 'Hesabım' })).toBeInTheDocument();
		expect(screen.getByText('Profiliniz, giriş bilgileriniz ve cihazlarınız.')).toBeInTheDocument();
		expect(document.title).toBe('Hesabım · Ledgora');
		for (const name of ['profile', 'emails', 'password', 'devices'])
			expect(section(name)).toBeInTheDocument();
		expect(screen.queryByTestId('settings-section-linked-accounts')).toBeNull();
		expect(screen.queryByTestId('settings-section-delete-account')).toBeNull();
		expect(screen.queryByLabelText('Kullanıcı adı')).toBeNull();
	});

	it('reports a failed Google link from the address', () => {
		const error = failure();
		env.url = new URL('http://app.test/settings/account?link_error=1');
		show(fakeUser());
		expect(error).toHaveBeenCalledWith('Google hesabı bağlanamadı.');
	});

	describe('profile', () => {
		it('saves trimmed changes and is clean again afterwards', async () => {
			const done = success();
			const user = fakeUser();
			const ui = show(user);
			const save = within(section('profile')).getByRole('button', { name: 'Kaydet' });
			expect(save).toBeDisabled();
			await ui.clear(screen.getByLabelText('Ad'));
			await ui.type(screen.getByLabelText('Ad'), ' Ayşe Nur ');
			expect(save).toBeEnabled();
			await ui.click(save);
			expect(user.update).toHaveBeenCalledWith({
				firstName: 'Ayşe Nur',
				lastName: 'Yılmaz',
				username: 'ayse'
			});
			expect(done).toHaveBeenCalledWith('Profiliniz kaydedildi.');
			await waitFor(() => expect(save).toBeDisabled());
		});

		it('checks every field before sending anything', async () => {
			const user = fakeUser();
			const ui = show(user);
			await ui.clear(screen.getByLabelText('Ad'));
			await ui.clear(screen.getByLabelText('Soyad'));
			await ui.clear(screen.getByLabelText('Kullanıcı adı'));
			await ui.type(screen.getByLabelText('Kullanıcı adı'), 'ays');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			expect(screen.getByText('Adınızı girin.')).toBeInTheDocument();
			expect(screen.getByText('Soyadınızı girin.')).toBeInTheDocument();
			expect(screen.getByText('Kullanıcı adı en az 4 karakter olmalı.')).toBeInTheDocument();
			expect(user.update).not.toHaveBeenCalled();
		});

		it('sends no username when usernames are off', async () => {
			const user = fakeUser();
			const ui = show(user, { usernameEnabled: false });
			await ui.type(screen.getByLabelText('Soyad'), 'oğlu');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			expect(user.update).toHaveBeenCalledWith({ firstName: 'Ayşe', lastName: 'Yılmazoğlu' });
		});

		it('shows the service’s text under its field', async () => {
			const user = fakeUser();
			user.update.mockRejectedValueOnce(serviceFailure('form_identifier_exists', 'username'));
			const ui = show(user);
			await ui.type(screen.getByLabelText('Kullanıcı adı'), '2');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			expect(await screen.findByText('Bu kullanıcı adı zaten alınmış.')).toBeInTheDocument();
		});

		it('shows an error about the username in the alert when usernames are off', async () => {
			const user = fakeUser();
			user.update.mockRejectedValueOnce(serviceFailure('form_username_invalid_length', 'username'));
			const ui = show(user, { usernameEnabled: false });
			await ui.type(screen.getByLabelText('Soyad'), 'oğlu');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			expect(
				await within(section('profile')).findByText(
					'Kullanıcı adı 4 ile 64 karakter arasında olmalı.'
				)
			).toBeInTheDocument();
		});

		it('says the service cannot be reached', async () => {
			const user = fakeUser();
			user.update.mockRejectedValueOnce(transportFailure());
			const ui = show(user);
			await ui.type(screen.getByLabelText('Ad'), ' Nur');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			expect(
				await within(section('profile')).findByText(
					'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.'
				)
			).toBeInTheDocument();
		});

		it('keeps the typing and shows nothing when the re-verification is declined', async () => {
			const error = failure();
			const stop = declineReverification();
			const user = fakeUser();
			user.update.mockRejectedValueOnce(reverificationRequired());
			const ui = show(user);
			await ui.type(screen.getByLabelText('Ad'), ' Nur');
			await ui.click(within(section('profile')).getByRole('button', { name: 'Kaydet' }));
			await waitFor(() =>
				expect(within(section('profile')).getByRole('button', { name: 'Kaydet' })).toBeEnabled()
			);
			expect(user.update).toHaveBeenCalledOnce();
			expect(screen.getByLabelText('Ad')).toHaveValue('Ayşe Nur');
			expect(within(section('profile')).queryByRole('alert')).toBeNull();
			expect(error).not.toHaveBeenCalled();
			stop();
		});

		it('uploads and removes the photo', async () => {
			const done = success();
			const user = fakeUser();
			const ui = show(user);
			const file = new File(['png'], 'ben.png', { type: 'image/png' });
			await ui.upload(within(section('profile')).getByTestId('image-picker-file'), file);
			await waitFor(() => expect(done).toHaveBeenCalledWith('Fotoğrafınız güncellendi.'));
			expect(user.setProfileImage).toHaveBeenCalledWith({ file });
			expect(user.reload).toHaveBeenCalled();
			await ui.click(await within(section('profile')).findByRole('button', { name: 'Kaldır' }));
			await waitFor(() => expect(done).toHaveBeenCalledWith('Fotoğrafınız kaldırıldı.'));
			expect(user.setProfileImage).toHaveBeenLastCalledWith({ file: null });
		});
	});

	describe('e-mail addresses', () => {
		function userWithAddresses() {
			return fakeUser({
				emailAddresses: [
					fakeEmail('e1', 'ayse@ledgora.test'),
					fakeEmail('e2', 'ayse@posta.test'),
					fakeEmail('e3', 'yeni@posta.test', false)
				]
			});
		}
		const item = (address: string) =>
			screen.getAllByTestId('email-item').find((li) => li.dataset.email === address)!;
		async function openMenu(ui: ReturnType<typeof userEvent.setup>, address: string) {
			// A menu still closing keeps the page from taking pointer input.
			await waitFor(() => expect(screen.queryByRole('menu', { hidden: true })).toBeNull());
			await ui.click(within(item(address)).getByRole('button', { name: 'E-posta seçenekleri' }));
			// jsdom has no layout: the floating menu stays hidden to the role queries.
			return screen.findByRole('menu', { hidden: true });
		}

		it('offers a menu on all but the primary, and Doğrula only on the unverified', async () => {
			const ui = show(userWithAddresses());
			expect(within(item('ayse@ledgora.test')).getByText('Birincil')).toBeInTheDocument();
			expect(
				within(item('ayse@ledgora.test')).queryByRole('button', { name: 'E-posta seçenekleri' })
			).toBeNull();
			expect(within(item('yeni@posta.test')).getByText('Doğrulanmadı')).toBeInTheDocument();
			expect(within(item('ayse@posta.test')).queryByText('Doğrulanmadı')).toBeNull();
			expect(within(item('ayse@posta.test')).queryByRole('button', { name: 'Doğrula' })).toBeNull();

			const menu = await openMenu(ui, 'yeni@posta.test');
			const items = within(menu)
				.getAllByRole('menuitem', { hidden: true })
				.map((m) => m.textContent?.trim());
			expect(items).toEqual(['Kaldır']);
		});

		it('makes a verified address primary', async () => {
			const done = success();
			const user = userWithAddresses();
			const ui = show(user);
			await ui.click(within(await openMenu(ui, 'ayse@posta.test')).getByText('Birincil yap'));
			await waitFor(() =>
				expect(done).toHaveBeenCalledWith('ayse@posta.test artık birincil adresiniz.')
			);
			expect(user.update).toHaveBeenCalledWith({ primaryEmailAddressId: 'e2' });
			await waitFor(() =>
				expect(within(item('ayse@posta.test')).getByText('Birincil')).toBeInTheDocument()
			);
		});

		it('removes an address without asking, and reports a refusal', async () => {
			const done = success();
			const error = failure();
			const user = userWithAddresses();
			const ui = show(user);
			await ui.click(within(await openMenu(ui, 'yeni@posta.test')).getByText('Kaldır'));
			await waitFor(() => expect(done).toHaveBeenCalledWith('yeni@posta.test kaldırıldı.'));
			expect(user.emailAddresses[2].destroy).toHaveBeenCalled();

			user.emailAddresses[1].destroy.mockRejectedValueOnce(
				serviceFailure('identification_deletion_failed')
			);
			await ui.click(within(await openMenu(ui, 'ayse@posta.test')).getByText('Kaldır'));
			await waitFor(() =>
				expect(error).toHaveBeenCalledWith('Hesabınızdaki son e-posta adresini silemezsiniz.')
			);
		});

		it('adds an address, sends a code and verifies it', async () => {
			const done = success();
			const user = fakeUser();
			const ui = show(user);
			await ui.click(within(section('emails')).getByRole('button', { name: 'E-posta ekle' }));
			const add = await screen.findByTestId('email-add-dialog');
			await ui.type(within(add).getByLabelText('E-posta'), 'ayse@ledgora');
			await ui.click(within(add).getByRole('button', { name: 'Kod gönder' }));
			expect(within(add).getByText('Geçerli bir e-posta adresi yazın.')).toBeInTheDocument();
			expect(user.createEmailAddress).not.toHaveBeenCalled();

			await ui.type(within(add).getByLabelText('E-posta'), '.test ');
			await ui.click(within(add).getByRole('button', { name: 'Kod gönder' }));
			const verify = await screen.findByTestId('email-verify-dialog');
			expect(user.createEmailAddress).toHaveBeenCalledWith({ email: 'ayse@ledgora.test' });
			const added = user.emailAddresses[1];
			expect(added.prepareVerification).toHaveBeenCalledWith({ strategy: 'email_code' });
			expect(verify).toHaveTextContent('ayse@ledgora.test adresine 6 haneli bir kod gönderdik.');
			await waitFor(() => expect(screen.queryByTestId('email-add-dialog')).toBeNull());

			await ui.click(within(verify).getByRole('button', { name: 'Doğrula' }));
			expect(within(verify).getByText('6 haneli kodu girin.')).toBeInTheDocument();

			// The sixth digit submits; a wrong code shows the catalogue's text.
			await ui.click(within(verify).getByLabelText('1. hane'));
			await ui.keyboard('654321');
			expect(
				await within(verify).findByText('Kod yanlış. E-postadaki 6 haneli kodu kontrol edin.')
			).toBeInTheDocument();

			await ui.click(within(verify).getByLabelText('1. hane'));
			await ui.keyboard('{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}');
			await ui.click(within(verify).getByLabelText('1. hane'));
			await ui.keyboard('123456');
			await waitFor(() => expect(done).toHaveBeenCalledWith('E-posta adresi doğrulandı.'));
			expect(added.attemptVerification).toHaveBeenLastCalledWith({ code: '123456' });
		});

		it('shows the code’s error under the code and the rest in the alert', async () => {
			const user = fakeUser({
				emailAddresses: [
					fakeEmail('e1', 'ayse@ledgora.test'),
					fakeEmail('e2', 'iki@posta.test', false)
				]
			});
			user.emailAddresses[1].attemptVerification.mockRejectedValueOnce(
				new ClerkAPIResponseError('x', {
					status: 422,
					data: [
						{ code: 'form_code_incorrect', message: '', meta: { param_name: 'code' } },
						{ code: 'too_many_attempts', message: '' }
					]
				})
			);
			const ui = show(user);
			await ui.click(within(section('emails')).getByRole('button', { name: 'Doğrula' }));
			const verify = await screen.findByTestId('email-verify-dialog');
			await ui.click(within(verify).getByLabelText('1. hane'));
			await ui.keyboard('111111');
			expect(
				await within(verify).findByText('Kod yanlış. E-postadaki 6 haneli kodu kontrol edin.')
			).toBeInTheDocument();
			expect(
				within(verify).getByText('Çok fazla deneme yapıldı. Biraz bekleyip tekrar deneyin.')
			).toBeInTheDocument();
		});

		it('says so when the code is checked but the address is still not verified', async () => {
			const user = fakeUser({
				emailAddresses: [
					fakeEmail('e1', 'ayse@ledgora.test'),
					fakeEmail('e2', 'iki@posta.test', false)
				]
			});
			user.emailAddresses[1].attemptVerification.mockResolvedValueOnce({
				...user.emailAddresses[1],
				verification: { status: 'failed' }
			});
			const ui = show(user);
			await ui.click(within(section('emails')).getByRole('button', { name: 'Doğrula' }));
			const verify = await screen.findByTestId('email-verify-dialog');
			expect(user.emailAddresses[1].prepareVerification).toHaveBeenCalled();
			await ui.click(within(verify).getByLabelText('1. hane'));
			await ui.keyboard('111111');
			expect(
				await within(verify).findByText('Kod doğrulanamadı. Yeni kod isteyin.')
			).toBeInTheDocument();
		});
	});

	describe('password', () => {
		it('creates a first password without asking for a current one', async () => {
			const done = success();
			const user = fakeUser({ passwordEnabled: false });
			const ui = show(user);
			const form = section('password');
			expect(within(form).getByRole('heading', { name: 'Şifre oluşturun' })).toBeInTheDocument();
			expect(within(form).queryByLabelText('Mevcut şifre')).toBeNull();
			await ui.type(within(form).getByLabelText('Yeni şifre'), 'Yeni.Sifre.1');
			await ui.type(within(form).getByLabelText('Yeni şifre (tekrar)'), 'Yeni.Sifre.1');
			await ui.click(within(form).getByRole('button', { name: 'Şifre oluştur' }));
			await waitFor(() => expect(done).toHaveBeenCalledWith('Şifreniz oluşturuldu.'));
			expect(user.updatePassword).toHaveBeenCalledWith({
				newPassword: 'Yeni.Sifre.1',
				signOutOfOtherSessions: true
			});
			expect(within(form).getByLabelText('Yeni şifre')).toHaveValue('');
			// The device list is read again after the change.
			expect(user.getSessions).toHaveBeenCalledTimes(2);
		});

		it('checks the length before the repetition and sends nothing', async () => {
			const user = fakeUser();
			const ui = show(user);
			const form = section('password');
			expect(within(form).getByLabelText('Yeni şifre')).toHaveAccessibleDescription(
				'En az 8 karakter.'
			);
			await ui.type(within(form).getByLabelText('Yeni şifre'), '1234567');
			await ui.type(within(form).getByLabelText('Yeni şifre (tekrar)'), 'başka');
			await ui.click(within(form).getByRole('button', { name: 'Şifreyi değiştir' }));
			expect(within(form).getByText('Mevcut şifrenizi girin.')).toBeInTheDocument();
			expect(within(form).getByText('Şifre en az 8 karakter olmalı.')).toBeInTheDocument();
			expect(within(form).queryByText('Şifreler aynı değil.')).toBeNull();
			// A screen reader hears each message with its own field.
			expect(within(form).getByLabelText('Mevcut şifre')).toHaveAccessibleDescription(
				'Mevcut şifrenizi girin.'
			);
			expect(within(form).getByLabelText('Yeni şifre')).toHaveAccessibleDescription(
				'Şifre en az 8 karakter olmalı.'
			);
			expect(user.updatePassword).not.toHaveBeenCalled();
		});

		it('changes the password with the current one and the other-devices choice', async () => {
			const done = success();
			const user = fakeUser();
			user.updatePassword.mockRejectedValueOnce(
				serviceFailure('form_password_incorrect', 'current_password')
			);
			const ui = show(user);
			const form = section('password');
			await ui.type(within(form).getByLabelText('Mevcut şifre'), 'yanlis');
			await ui.type(within(form).getByLabelText('Yeni şifre'), 'Yeni.Sifre.1');
			await ui.type(within(form).getByLabelText('Yeni şifre (tekrar)'), 'Yeni.Sifre.1');
			await ui.click(within(form).getByLabelText('Diğer cihazlardaki oturumları kapat'));
			await ui.click(within(form).getByRole('button', { name: 'Şifreyi değiştir' }));
			expect(await within(form).findByText('Şifre yanlış.')).toBeInTheDocument();

			await ui.click(within(form).getByRole('button', { name: 'Şifreyi değiştir' }));
			await waitFor(() => expect(done).toHaveBeenCalledWith('Şifreniz değiştirildi.'));
			expect(user.updatePassword).toHaveBeenLastCalledWith({
				currentPassword: 'yanlis',
				newPassword: 'Yeni.Sifre.1',
				signOutOfOtherSessions: false
			});
		});

		it('shows an error about the current password in the alert when there is none', async () => {
			const user = fakeUser({ passwordEnabled: false });
			user.updatePassword.mockRejectedValueOnce(
				serviceFailure('form_password_incorrect', 'current_password')
			);
			const ui = show(user);
			const form = section('password');
			await ui.type(within(form).getByLabelText('Yeni şifre'), 'Yeni.Sifre.1');
			await ui.type(within(form).getByLabelText('Yeni şifre (tekrar)'), 'Yeni.Sifre.1');
			await ui.click(within(form).getByRole('button', { name: 'Şifre oluştur' }));
			expect(await within(form).findByText('Şifre yanlış.')).toBeInTheDocument();
		});
	});

	describe('devices', () => {
		it('describes each active session and signs out the others', async () => {
			const done = success();
			const other = fakeSession('sess_other', {
				deviceType: 'iPhone',
				isMobile: true,
				city: 'Giresun',
				country: 'Türkiye'
			});
			const user = fakeUser({
				sessions: [
					fakeSession('sess_here', {
						deviceType: 'Macintosh',
						browserName: 'Chrome',
						browserVersion: '120.0.1',
						ipAddress: '10.0.0.1'
					}),
					other,
					fakeSession('sess_bare', { ipAddress: '10.0.0.9' }),
					fakeSession('sess_old', {}, 'revoked')
				]
			});
			const ui = show(user);
			const items = await screen.findAllByTestId('device-item');
			expect(items.map((i) => i.textContent?.replace(/\s+/g, ' ').trim())).toEqual([
				'Macintosh · Chrome 120 Bu cihaz 10.0.0.1 · son etkinlik 16.12.2026 10:05',
				'iPhone Giresun, Türkiye · son etkinlik 16.12.2026 10:05 Oturumu kapat',
				'Bilinmeyen cihaz 10.0.0.9 · son etkinlik 16.12.2026 10:05 Oturumu kapat'
			]);
			await ui.click(within(items[1]).getByRole('button', { name: 'Oturumu kapat' }));
			await waitFor(() => expect(done).toHaveBeenCalledWith('Cihazdaki oturum kapatıldı.'));
			expect(other.revoke).toHaveBeenCalled();
			expect(user.getSessions).toHaveBeenCalledTimes(2);
		});

		it('says the list is unavailable when it cannot be read', async () => {
			vi.spyOn(console, 'error').mockImplementation(() => {});
			const user = fakeUser();
			user.getSessions.mockRejectedValueOnce(new Error('boom'));
			show(user);
			expect(await screen.findByText('Cihaz bilgisi alınamadı.')).toBeInTheDocument();
		});
	});

	describe('account deletion', () => {
		it('asks for SİL by Turkish rules, then deletes and signs out', async () => {
			const user = fakeUser();
			const ui = show(user);
			await ui.click(
				within(section('delete-account')).getByRole('button', { name: 'Hesabımı sil' })
			);
			const dialog = await screen.findByTestId('delete-account-dialog');
			expect(dialog).toHaveTextContent('Bu işlem geri alınamaz. Onaylamak için SİL yazın.');
			await ui.type(within(dialog).getByLabelText('Onay'), 'SIL');
			await ui.click(within(dialog).getByRole('button', { name: 'Hesabımı sil' }));
			expect(
				within(dialog).getByText('Onaylamak için SİL yazın.', {
					selector: '[data-slot=alert-title]'
				})
			).toBeInTheDocument();
			expect(user.delete).not.toHaveBeenCalled();

			await ui.clear(within(dialog).getByLabelText('Onay'));
			await ui.type(within(dialog).getByLabelText('Onay'), ' sil ');
			await ui.click(within(dialog).getByRole('button', { name: 'Hesabımı sil' }));
			await waitFor(() => expect(signOut).toHaveBeenCalled());
			expect(user.delete).toHaveBeenCalledOnce();
		});

		it('shows the service’s refusal in the dialog', async () => {
			const user = fakeUser();
			user.delete.mockRejectedValueOnce(serviceFailure('authentication_invalid', undefined, 401));
			const ui = show(user);
			await ui.click(
				within(section('delete-account')).getByRole('button', { name: 'Hesabımı sil' })
			);
			const dialog = await screen.findByTestId('delete-account-dialog');
			await ui.type(within(dialog).getByLabelText('Onay'), 'SİL');
			await ui.click(within(dialog).getByRole('button', { name: 'Hesabımı sil' }));
			expect(
				await within(dialog).findByText('Oturumunuz geçersiz. Lütfen tekrar giriş yapın.')
			).toBeInTheDocument();
			expect(signOut).not.toHaveBeenCalled();
		});
	});
});
