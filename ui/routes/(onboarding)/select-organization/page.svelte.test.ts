import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { authState } from '$lib/auth/auth-state.svelte';
import { serviceError, transportFailure } from '$lib/auth/test-failures';
import SelectOrganizationPage from './+page.svelte';

const env = vi.hoisted(() => ({ clerk: null as unknown }));
const switchOrganization = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('$app/state', () => ({ page: { url: new URL('http://app/select-organization') } }));
vi.mock('$lib/auth/service', () => ({ getAuthService: () => env.clerk, switchOrganization }));

const empty = { data: [], total_count: 0 };

/** Ali: no organization, no invitation, may create one. */
function show(
	over: { memberships?: () => Promise<unknown>; create?: () => Promise<unknown> } = {}
) {
	const user = {
		firstName: 'Ali',
		createOrganizationEnabled: true,
		createOrganizationsLimit: null,
		organizationMemberships: [],
		getOrganizationMemberships: vi.fn(over.memberships ?? (async () => empty)),
		getOrganizationInvitations: vi.fn(async () => empty)
	};
	const clerk = {
		user,
		createOrganization: vi.fn(over.create ?? (async () => ({ id: 'org_new' })))
	};
	env.clerk = clerk;
	authState.apply({ user: user as never });
	render(SelectOrganizationPage);
	return { clerk, user: userEvent.setup() };
}

afterEach(() => switchOrganization.mockClear());

describe('organization selection', () => {
	it('shows an error about a field the new-organization form lacks in its alert', async () => {
		const { user } = show({
			create: () => Promise.reject(serviceError('form_param_format_invalid', 422, 'slug'))
		});
		await user.type(await screen.findByLabelText('İşletme adı'), 'Çelik Fındık');
		await user.click(screen.getByRole('button', { name: 'Oluştur ve devam et' }));
		expect(await screen.findByText('Bu alanın biçimi geçersiz.')).toBeInTheDocument();
		expect(screen.getByLabelText('İşletme adı')).not.toHaveAttribute('aria-invalid');
		expect(switchOrganization).not.toHaveBeenCalled();
	});

	it('keeps the name’s own error under the field', async () => {
		const { user } = show({
			create: () => Promise.reject(serviceError('form_param_max_length_exceeded', 422, 'name'))
		});
		await user.type(await screen.findByLabelText('İşletme adı'), 'Çelik Fındık');
		await user.click(screen.getByRole('button', { name: 'Oluştur ve devam et' }));
		expect(await screen.findByText('Ad çok uzun.')).toBeInTheDocument();
		expect(screen.getByLabelText('İşletme adı')).toHaveAttribute('aria-invalid', 'true');
	});

	it('says the service cannot be reached when the lists cannot be read', async () => {
		show({ memberships: () => Promise.reject(transportFailure()) });
		expect(
			await screen.findByText('Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.')
		).toBeInTheDocument();
	});
});
