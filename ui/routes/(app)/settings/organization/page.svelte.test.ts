import { render, screen, waitFor, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { toast } from 'svelte-sonner';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { authState } from '$lib/auth/auth-state.svelte';
import { reverificationRequests } from '$lib/auth/reverification';
import { transportFailure } from '$lib/auth/test-failures';
import {
	fakeClerk,
	fakeInvitation,
	fakeMembership,
	fakeOrganization,
	fakeUser,
	reverificationRequired,
	serviceFailure,
	type FakeOrganization
} from '$lib/components/settings/settings-fakes';
import OrganizationPage from './+page.svelte';

const env = vi.hoisted(() => ({ clerk: null as unknown }));
const goto = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/navigation', () => ({ goto }));
vi.mock('$lib/auth/service', async (original) => {
	const actual = await original<typeof import('$lib/auth/service')>();
	return { ...actual, getAuthService: () => env.clerk };
});

const AYSE = fakeMembership('user_ayse', 'org:admin', { firstName: 'Ayşe', lastName: 'Yılmaz' });
const MEHMET = fakeMembership('user_mehmet', 'org:member', {
	firstName: 'Mehmet',
	lastName: 'Kaya'
});

/** The page as Ayşe sees it, with her role in the organization. */
function show(org: FakeOrganization, role: string) {
	const user = fakeUser({ organizationMemberships: [{ organization: { id: org.id }, role }] });
	const clerk = fakeClerk(user, { organization: org });
	env.clerk = clerk;
	authState.apply({
		user: user as never,
		session: clerk.session as never,
		organization: org as never
	});
	render(OrganizationPage);
	return { ui: userEvent.setup(), user, clerk };
}

function orgWith(members = [AYSE, MEHMET], over: Record<string, unknown> = {}) {
	const org = fakeOrganization({ membersCount: members.length, ...over });
	// Copies, so one test's role changes stay in that test.
	org.members = members.map((m) => ({ ...m, publicUserData: { ...m.publicUserData } }));
	return org;
}

const section = (name: string) => screen.getByTestId(`settings-section-${name}`);
const row = (userId: string) =>
	screen.getAllByTestId('member-row').find((r) => r.dataset.userId === userId)!;
const rows = () => screen.findAllByTestId('member-row');

async function chooseRole(ui: ReturnType<typeof userEvent.setup>, userId: string, name: string) {
	await ui.click(within(row(userId)).getByRole('combobox', { name: 'Rol' }));
	const option = screen
		.getAllByRole('option', { hidden: true })
		.find((o) => o.textContent?.trim().startsWith(name))!;
	await ui.click(option);
}

describe('organization settings page', () => {
	beforeAll(() => {
		Element.prototype.scrollIntoView = () => {};
		Element.prototype.hasPointerCapture = () => false;
	});
	afterEach(() => {
		vi.restoreAllMocks();
		goto.mockClear();
	});

	it('withholds every administrator action from a member', async () => {
		const org = orgWith([AYSE, MEHMET], {
			invitations: [fakeInvitation('i1', 'yeni@ledgora.test')]
		});
		show(org, 'org:member');
		await rows();
		expect(screen.getByRole('heading', { name: 'İşletme ayarları' })).toBeInTheDocument();
		expect(document.title).toBe('İşletme ayarları · Ledgora');
		const info = section('organization-info');
		expect(
			within(info).getByText('Bu bilgileri yalnızca yöneticiler değiştirebilir.')
		).toBeInTheDocument();
		expect(within(info).getByLabelText('İşletme adı')).toBeDisabled();
		expect(within(info).getByRole('button', { name: 'Görsel yükle' })).toBeDisabled();
		expect(within(info).queryByRole('button', { name: 'Kaydet' })).toBeNull();
		expect(screen.queryByRole('button', { name: 'Kişi davet et' })).toBeNull();
		expect(screen.queryByRole('combobox', { name: 'Rol' })).toBeNull();
		expect(within(row('user_mehmet')).getByText('Üye')).toBeInTheDocument();
		expect(within(row('user_ayse')).getByText('Yönetici')).toBeInTheDocument();
		expect(screen.queryByRole('button', { name: /kişisini çıkar$/ })).toBeNull();
		expect(screen.queryByTestId('settings-section-invitations')).toBeNull();
		expect(org.getInvitations).not.toHaveBeenCalled();
		expect(screen.queryByTestId('delete-organization')).toBeNull();
		expect(within(section('danger')).getByRole('button', { name: 'Ayrıl' })).toBeEnabled();
	});

	it('shows a member row with avatar initials, the own badge and the joining day', async () => {
		const org = orgWith();
		show(org, 'org:member');
		await rows();
		// Ayşe is the viewer here: her own row carries "Siz".
		const text = (userId: string) => row(userId).textContent?.replace(/\s+/g, ' ').trim();
		expect(text('user_ayse')).toBe('AY Ayşe Yılmaz Siz user_ayse@ledgora.test 02.03.2026 Yönetici');
		expect(text('user_mehmet')).toBe('MK Mehmet Kaya user_mehmet@ledgora.test 02.03.2026 Üye');
	});

	it('keeps the sole administrator on their own role and in the organization', async () => {
		show(orgWith(), 'org:admin');
		await rows();
		expect(within(row('user_ayse')).queryByRole('combobox')).toBeNull();
		expect(within(row('user_ayse')).getByText('Yönetici')).toBeInTheDocument();
		expect(within(row('user_mehmet')).getByRole('combobox', { name: 'Rol' })).toHaveTextContent(
			'Üye'
		);
		expect(within(row('user_ayse')).queryByRole('button', { name: /kişisini çıkar$/ })).toBeNull();
		expect(
			within(row('user_mehmet')).getByRole('button', { name: 'Mehmet Kaya kişisini çıkar' })
		).toBeInTheDocument();
		const danger = section('danger');
		expect(
			within(danger).getByText(
				'Tek yönetici sizsiniz. Ayrılmadan önce başka birini yönetici yapın.'
			)
		).toBeInTheDocument();
		expect(within(danger).getByRole('button', { name: 'Ayrıl' })).toBeDisabled();
		expect(within(danger).getByRole('button', { name: 'İşletmeyi sil' })).toBeInTheDocument();
	});

	it('offers both selectors and leaving with a second administrator', async () => {
		const done = vi.spyOn(toast, 'success');
		const second = fakeMembership('user_fatma', 'org:admin', { firstName: 'Fatma' });
		const org = orgWith([AYSE, second]);
		const { ui, clerk } = show(org, 'org:admin');
		await rows();
		expect(within(row('user_ayse')).getByRole('combobox', { name: 'Rol' })).toBeInTheDocument();
		expect(within(row('user_fatma')).getByRole('combobox', { name: 'Rol' })).toBeInTheDocument();
		const danger = section('danger');
		expect(
			within(danger).getByText('Bu işletmenin verilerine artık erişemezsiniz.')
		).toBeInTheDocument();
		await ui.click(within(danger).getByRole('button', { name: 'Ayrıl' }));
		const question = await screen.findByRole('alertdialog');
		expect(question).toHaveTextContent('Yılmaz Fındık işletmesinden ayrılmak istiyor musunuz?');
		expect(question).toHaveTextContent(
			'Yeniden katılmak için bir yöneticinin sizi davet etmesi gerekir.'
		);
		await ui.click(within(question).getByRole('button', { name: 'Ayrıl' }));
		await waitFor(() =>
			expect(goto).toHaveBeenCalledWith('/select-organization', { invalidateAll: true })
		);
		expect(clerk.user.leaveOrganization).toHaveBeenCalledWith('org_1');
		expect(done).toHaveBeenCalledWith('Yılmaz Fındık işletmesinden ayrıldınız.');
		expect(clerk.setActive).toHaveBeenCalledWith({ organization: null });
	});

	it('changes a role, and sends nothing for the role in force', async () => {
		const done = vi.spyOn(toast, 'success');
		const org = orgWith();
		const { ui } = show(org, 'org:admin');
		await rows();
		await chooseRole(ui, 'user_mehmet', 'Üye');
		expect(org.updateMember).not.toHaveBeenCalled();

		await chooseRole(ui, 'user_mehmet', 'Yönetici');
		await waitFor(() => expect(done).toHaveBeenCalledWith('Mehmet Kaya artık yönetici.'));
		expect(org.updateMember).toHaveBeenCalledWith({ userId: 'user_mehmet', role: 'org:admin' });
		await waitFor(() => expect(org.getMemberships).toHaveBeenCalledTimes(2));
	});

	it('reports a refused role change and shows the role in force again', async () => {
		const error = vi.spyOn(toast, 'error');
		const org = orgWith();
		org.updateMember.mockRejectedValueOnce(
			serviceFailure('organization_minimum_permissions_needed')
		);
		const { ui } = show(org, 'org:admin');
		await rows();
		await chooseRole(ui, 'user_mehmet', 'Yönetici');
		await waitFor(() =>
			expect(error).toHaveBeenCalledWith('İşletmede en az bir yönetici kalmalı.')
		);
		await waitFor(() => expect(org.getMemberships).toHaveBeenCalledTimes(2));
		expect(within(row('user_mehmet')).getByRole('combobox', { name: 'Rol' })).toHaveTextContent(
			'Üye'
		);
	});

	it('removes a member after asking, keeping the question open on failure', async () => {
		const done = vi.spyOn(toast, 'success');
		const error = vi.spyOn(toast, 'error');
		const org = orgWith();
		org.removeMember.mockRejectedValueOnce(serviceFailure('resource_not_found', undefined, 404));
		const { ui } = show(org, 'org:admin');
		await rows();
		await ui.click(
			within(row('user_mehmet')).getByRole('button', { name: 'Mehmet Kaya kişisini çıkar' })
		);
		const question = await screen.findByRole('alertdialog');
		expect(question).toHaveTextContent('Mehmet Kaya işletmeden çıkarılsın mı?');
		await ui.click(within(question).getByRole('button', { name: 'Çıkar' }));
		await waitFor(() => expect(error).toHaveBeenCalledWith('Kayıt bulunamadı.'));
		expect(screen.getByRole('alertdialog')).toBeInTheDocument();

		await ui.click(within(question).getByRole('button', { name: 'Çıkar' }));
		await waitFor(() => expect(done).toHaveBeenCalledWith('Mehmet Kaya işletmeden çıkarıldı.'));
		await waitFor(() => expect(screen.getAllByTestId('member-row')).toHaveLength(1));
		// The freed seat shows: the record is read again.
		expect(org.reload).toHaveBeenCalled();
	});

	it('counts seats: no invitation without a free seat, and no more addresses than seats', async () => {
		const full = orgWith([AYSE, MEHMET, fakeMembership('user_c', 'org:member')], {
			maxAllowedMemberships: 5,
			pendingInvitationsCount: 2
		});
		show(full, 'org:admin');
		await rows();
		expect(within(section('team')).getByText('3 üye · en fazla 5 kişi')).toBeInTheDocument();
		expect(screen.getByRole('button', { name: 'Kişi davet et' })).toBeDisabled();
	});

	it('refuses more addresses than the seats left', async () => {
		const org = orgWith([AYSE, MEHMET, fakeMembership('user_c', 'org:member')], {
			maxAllowedMemberships: 5,
			pendingInvitationsCount: 1
		});
		const { ui } = show(org, 'org:admin');
		await rows();
		await ui.click(screen.getByRole('button', { name: 'Kişi davet et' }));
		const dialog = await screen.findByTestId('invite-dialog');
		expect(dialog).toHaveTextContent('1 kişilik yer kaldı.');
		await ui.type(within(dialog).getByLabelText('E-posta adresleri'), 'a@x.tr, b@x.tr');
		await ui.click(within(dialog).getByRole('button', { name: 'Davet gönder' }));
		expect(within(dialog).getByText('İşletmede 1 kişilik yer kaldı.')).toBeInTheDocument();
		expect(org.inviteMembers).not.toHaveBeenCalled();
	});

	it('invites several addresses with the chosen role and lists them as pending', async () => {
		const done = vi.spyOn(toast, 'success');
		const org = orgWith();
		org.roles = [
			{ key: 'org:admin', name: 'Admin', description: '' },
			{ key: 'org:member', name: 'Member', description: '' },
			{ key: 'org:muhasebe', name: 'Muhasebeci', description: 'Faturaları keser.' }
		];
		const { ui } = show(org, 'org:admin');
		await rows();
		expect(screen.queryByTestId('settings-section-invitations')).toBeNull();
		await ui.click(screen.getByRole('button', { name: 'Kişi davet et' }));
		let dialog = await screen.findByTestId('invite-dialog');
		await ui.click(within(dialog).getByRole('button', { name: 'Davet gönder' }));
		expect(within(dialog).getByText('En az bir e-posta adresi yazın.')).toBeInTheDocument();
		await ui.type(within(dialog).getByLabelText('E-posta adresleri'), 'a@x.tr; yanlis, c@x.tr');
		await ui.click(within(dialog).getByRole('button', { name: 'Davet gönder' }));
		expect(
			within(dialog).getByText('“yanlis” geçerli bir e-posta adresi değil.')
		).toBeInTheDocument();

		await ui.clear(within(dialog).getByLabelText('E-posta adresleri'));
		await ui.type(within(dialog).getByLabelText('E-posta adresleri'), 'a@x.tr b@x.tr');
		const roleSelect = within(dialog).getByRole('combobox', { name: 'Rol' });
		expect(roleSelect).toHaveTextContent('Üye');
		await ui.click(roleSelect);
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.replace(/\s+/g, ' ').trim())).toEqual([
			'Yönetici Her şeyi yapabilir; üyeleri ve işletme ayarlarını yönetir.',
			'Üye Müşterileri ve işlemleri kaydeder, raporları görür.',
			'Muhasebeci Faturaları keser.'
		]);
		await ui.click(options[2]);
		await ui.click(within(dialog).getByRole('button', { name: 'Davet gönder' }));
		await waitFor(() =>
			expect(done).toHaveBeenCalledWith('2 kişi davet edildi.', {
				description: 'Davet e-postasındaki bağlantıyla hesaplarını oluşturabilirler.'
			})
		);
		expect(org.inviteMembers).toHaveBeenCalledWith({
			emailAddresses: ['a@x.tr', 'b@x.tr'],
			role: 'org:muhasebe'
		});
		expect(org.reload).toHaveBeenCalled();
		const pending = await screen.findAllByTestId('invitation-row');
		expect(pending[0]).toHaveTextContent('a@x.tr');
		expect(pending[0]).toHaveTextContent('Muhasebeci');
		expect(pending[0]).toHaveTextContent('01.12.2026');

		// The addresses are gone, the role stays.
		await ui.click(screen.getByRole('button', { name: 'Kişi davet et' }));
		dialog = await screen.findByTestId('invite-dialog');
		expect(within(dialog).getByLabelText('E-posta adresleri')).toHaveValue('');
		expect(within(dialog).getByRole('combobox', { name: 'Rol' })).toHaveTextContent('Muhasebeci');
	});

	it('cancels a pending invitation without asking', async () => {
		const done = vi.spyOn(toast, 'success');
		const invitation = fakeInvitation('i1', 'yeni@ledgora.test');
		const org = orgWith([AYSE, MEHMET], { invitations: [invitation], pendingInvitationsCount: 1 });
		invitation.revoke.mockImplementation(async () => {
			org.invitations = [];
			return {};
		});
		const { ui } = show(org, 'org:admin');
		const [pending] = await screen.findAllByTestId('invitation-row');
		expect(pending).toHaveTextContent('Üye');
		await ui.click(within(pending).getByRole('button', { name: 'Daveti iptal et' }));
		await waitFor(() =>
			expect(done).toHaveBeenCalledWith('yeni@ledgora.test daveti iptal edildi.')
		);
		expect(org.reload).toHaveBeenCalled();
		await waitFor(() => expect(screen.queryByTestId('settings-section-invitations')).toBeNull());
	});

	it('saves the name and checks it is not blank', async () => {
		const done = vi.spyOn(toast, 'success');
		const org = orgWith();
		const { ui } = show(org, 'org:admin');
		const info = section('organization-info');
		const save = within(info).getByRole('button', { name: 'Kaydet' });
		expect(save).toBeDisabled();
		await ui.clear(within(info).getByLabelText('İşletme adı'));
		await ui.type(within(info).getByLabelText('İşletme adı'), '   ');
		await ui.click(save);
		expect(within(info).getByText('İşletme adını yazın.')).toBeInTheDocument();
		expect(org.update).not.toHaveBeenCalled();

		await ui.clear(within(info).getByLabelText('İşletme adı'));
		await ui.type(within(info).getByLabelText('İşletme adı'), ' Yılmaz Tarım ');
		org.update.mockRejectedValueOnce(serviceFailure('form_param_max_length_exceeded', 'name'));
		await ui.click(save);
		expect(await within(info).findByText('Ad çok uzun.')).toBeInTheDocument();
		await ui.click(save);
		await waitFor(() => expect(done).toHaveBeenCalledWith('İşletme adı kaydedildi.'));
		expect(org.update).toHaveBeenLastCalledWith({ name: 'Yılmaz Tarım' });
	});

	it('sets and removes the logo', async () => {
		const done = vi.spyOn(toast, 'success');
		const org = orgWith();
		const { ui } = show(org, 'org:admin');
		const info = section('organization-info');
		const file = new File(['png'], 'logo.png', { type: 'image/png' });
		await ui.upload(within(info).getByTestId('image-picker-file'), file);
		await waitFor(() => expect(done).toHaveBeenCalledWith('Logo güncellendi.'));
		// setLogo answers a new record; the active one is read again to show it.
		expect(org.reload).toHaveBeenCalled();
		await ui.click(await within(info).findByRole('button', { name: 'Kaldır' }));
		await waitFor(() => expect(done).toHaveBeenCalledWith('Logo kaldırıldı.'));
		expect(org.setLogo).toHaveBeenLastCalledWith({ file: null });
	});

	it('deletes only after the exact name, through re-verification', async () => {
		const done = vi.spyOn(toast, 'success');
		const stop = reverificationRequests.subscribe((open) => {
			if (open) queueMicrotask(() => reverificationRequests.answer(true));
		});
		const org = orgWith();
		org.destroy.mockRejectedValueOnce(reverificationRequired());
		const { ui, clerk } = show(org, 'org:admin');
		await ui.click(within(section('danger')).getByRole('button', { name: 'İşletmeyi sil' }));
		const dialog = await screen.findByTestId('delete-organization-dialog');
		expect(dialog).toHaveTextContent('Onaylamak için işletme adını yazın: Yılmaz Fındık');
		const confirm = within(dialog).getByRole('button', { name: 'Kalıcı olarak sil' });
		expect(confirm).toBeDisabled();
		await ui.type(within(dialog).getByLabelText('İşletme adı'), 'yılmaz fındık');
		expect(confirm).toBeDisabled();
		await ui.clear(within(dialog).getByLabelText('İşletme adı'));
		await ui.type(within(dialog).getByLabelText('İşletme adı'), ' Yılmaz Fındık ');
		expect(confirm).toBeEnabled();
		await ui.click(confirm);
		await waitFor(() =>
			expect(goto).toHaveBeenCalledWith('/select-organization', { invalidateAll: true })
		);
		expect(org.destroy).toHaveBeenCalledTimes(2);
		expect(done).toHaveBeenCalledWith('İşletme silindi.');
		expect(clerk.setActive).toHaveBeenCalledWith({ organization: null });
		stop();
	});

	it('shows nothing when the deletion’s re-verification is declined', async () => {
		const stop = reverificationRequests.subscribe((open) => {
			if (open) queueMicrotask(() => reverificationRequests.answer(false));
		});
		const org = orgWith();
		org.destroy.mockRejectedValueOnce(reverificationRequired());
		const { ui } = show(org, 'org:admin');
		await ui.click(within(section('danger')).getByRole('button', { name: 'İşletmeyi sil' }));
		const dialog = await screen.findByTestId('delete-organization-dialog');
		await ui.type(within(dialog).getByLabelText('İşletme adı'), 'Yılmaz Fındık');
		await ui.click(within(dialog).getByRole('button', { name: 'Kalıcı olarak sil' }));
		await waitFor(() =>
			expect(within(dialog).getByRole('button', { name: 'Kalıcı olarak sil' })).toBeEnabled()
		);
		expect(within(dialog).queryByRole('alert')).toBeNull();
		expect(goto).not.toHaveBeenCalled();
		stop();
	});

	it('hides deletion when the organization does not allow it', async () => {
		show(orgWith([AYSE, MEHMET], { adminDeleteEnabled: false }), 'org:admin');
		await rows();
		expect(screen.queryByTestId('delete-organization')).toBeNull();
	});

	it('shows a failed load under the header', async () => {
		const org = orgWith();
		org.getMemberships.mockRejectedValueOnce(
			serviceFailure('organization_not_found_or_unauthorized', undefined, 404)
		);
		show(org, 'org:admin');
		expect(await screen.findByText('İşletme bulunamadı ya da yetkiniz yok.')).toBeInTheDocument();
		expect(screen.queryAllByTestId('member-row')).toHaveLength(0);
	});

	it('says the service cannot be reached when the load fails on the way', async () => {
		const org = orgWith();
		org.getMemberships.mockRejectedValueOnce(transportFailure());
		show(org, 'org:admin');
		expect(
			await screen.findByText('Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.')
		).toBeInTheDocument();
	});

	it('keeps the two known roles, undescribed, when the role query fails', async () => {
		const org = orgWith();
		org.roles = null;
		const { ui } = show(org, 'org:admin');
		await rows();
		expect(screen.queryByRole('alert')).toBeNull();
		await ui.click(within(row('user_mehmet')).getByRole('combobox', { name: 'Rol' }));
		const options = screen.getAllByRole('option', { hidden: true });
		expect(options.map((o) => o.textContent?.trim())).toEqual(['Yönetici', 'Üye']);
	});
});
