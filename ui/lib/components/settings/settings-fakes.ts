// The service's user, organization and their parts as the settings pages
// see them, for tests: plain records whose operations are spies that change
// the record the way the service would.
import { ClerkAPIResponseError } from '@clerk/shared/error';
import { vi } from 'vitest';

/** A service failure with the code, for the parameter when given. */
export function serviceFailure(code: string, param?: string, status = 422): ClerkAPIResponseError {
	return new ClerkAPIResponseError(code, {
		status,
		data: [{ code, message: code, long_message: code, meta: param ? { param_name: param } : {} }]
	});
}

export const reverificationRequired = () =>
	serviceFailure('session_reverification_required', undefined, 403);

export function fakeEmail(id: string, emailAddress: string, verified = true) {
	const email = {
		id,
		emailAddress,
		verification: { status: verified ? 'verified' : 'unverified' },
		prepareVerification: vi.fn(async (_p: { strategy: string }) => email),
		attemptVerification: vi.fn(async ({ code }: { code: string }) => {
			if (code !== '123456') throw serviceFailure('form_code_incorrect', 'code');
			email.verification = { status: 'verified' };
			return email;
		}),
		destroy: vi.fn(async () => {})
	};
	return email;
}
export type FakeEmail = ReturnType<typeof fakeEmail>;

export interface FakeActivity {
	deviceType?: string;
	browserName?: string;
	browserVersion?: string;
	isMobile?: boolean;
	city?: string;
	country?: string;
	ipAddress?: string;
}

export function fakeSession(id: string, latestActivity: FakeActivity = {}, status = 'active') {
	return {
		id,
		status,
		lastActiveAt: new Date('2026-12-16T07:05:00Z'),
		latestActivity: { id: `act-${id}`, ...latestActivity },
		revoke: vi.fn(async () => ({}))
	};
}

export function fakeUser(over: Record<string, unknown> = {}) {
	const user = {
		id: 'user_ayse',
		firstName: 'Ayşe' as string | null,
		lastName: 'Yılmaz' as string | null,
		username: 'ayse' as string | null,
		imageUrl: 'https://img.test/ayse',
		hasImage: false,
		primaryEmailAddressId: 'e1' as string | null,
		emailAddresses: [fakeEmail('e1', 'ayse@ledgora.test')] as FakeEmail[],
		passwordEnabled: true,
		externalAccounts: [] as {
			id: string;
			provider: string;
			emailAddress: string;
			destroy: () => Promise<void>;
		}[],
		deleteSelfEnabled: true,
		organizationMemberships: [] as { organization: { id: string }; role: string }[],
		sessions: [fakeSession('sess_here', { browserName: 'Chrome', browserVersion: '120.1' })],
		update: vi.fn(async (params: Record<string, unknown>) => {
			Object.assign(user, params);
			return user;
		}),
		setProfileImage: vi.fn(async ({ file }: { file: File | null }) => {
			user.hasImage = file !== null;
			return {};
		}),
		reload: vi.fn(async () => user),
		createEmailAddress: vi.fn(async ({ email }: { email: string }) => {
			const added = fakeEmail(`e${user.emailAddresses.length + 1}`, email, false);
			user.emailAddresses = [...user.emailAddresses, added];
			return added;
		}),
		updatePassword: vi.fn(async (_p: Record<string, unknown>) => {
			user.passwordEnabled = true;
			return user;
		}),
		getSessions: vi.fn(async () => user.sessions),
		createExternalAccount: vi.fn(async (_p: Record<string, unknown>) => ({
			verification: { externalVerificationRedirectURL: new URL('https://accounts.google.test/o') }
		})),
		leaveOrganization: vi.fn(async (_id: string) => ({})),
		delete: vi.fn(async () => {}),
		...over
	};
	return user;
}
export type FakeUser = ReturnType<typeof fakeUser>;

export function fakeClerk(user: FakeUser, extra: Record<string, unknown> = {}) {
	return {
		user,
		session: { id: 'sess_here' },
		organization: null as unknown,
		setActive: vi.fn(async (_p: Record<string, unknown>) => {}),
		...extra
	};
}

export function fakeMembership(
	userId: string,
	role: string,
	names: { firstName?: string | null; lastName?: string | null; identifier?: string } = {}
) {
	return {
		id: `mem_${userId}`,
		role,
		createdAt: new Date('2026-03-01T21:30:00Z'),
		publicUserData: {
			userId,
			firstName: names.firstName ?? null,
			lastName: names.lastName ?? null,
			identifier: names.identifier ?? `${userId}@ledgora.test`,
			imageUrl: '',
			hasImage: false
		}
	};
}
export type FakeMembership = ReturnType<typeof fakeMembership>;

export function fakeInvitation(id: string, emailAddress: string, role = 'org:member') {
	return {
		id,
		emailAddress,
		role,
		createdAt: new Date('2026-12-01T09:00:00Z'),
		revoke: vi.fn(async () => ({}))
	};
}
export type FakeInvitation = ReturnType<typeof fakeInvitation>;

const page = <T>(data: T[]) => ({ data, total_count: data.length });

export function fakeOrganization(over: Record<string, unknown> = {}) {
	const org = {
		id: 'org_1',
		name: 'Yılmaz Fındık',
		imageUrl: 'https://img.test/org',
		hasImage: false,
		membersCount: 2,
		pendingInvitationsCount: 0,
		maxAllowedMemberships: 0,
		adminDeleteEnabled: true,
		members: [] as FakeMembership[],
		invitations: [] as FakeInvitation[],
		/** null: the role query fails. */
		roles: [
			{ key: 'org:admin', name: 'Admin', description: 'x' },
			{ key: 'org:member', name: 'Member', description: 'y' }
		] as { key: string; name: string; description: string }[] | null,
		getMemberships: vi.fn(async (_p: Record<string, unknown>) => page(org.members)),
		getInvitations: vi.fn(async (_p: Record<string, unknown>) => page(org.invitations)),
		getRoles: vi.fn(async (_p: Record<string, unknown>) => {
			if (!org.roles) throw serviceFailure('resource_not_found', undefined, 404);
			return page(org.roles);
		}),
		update: vi.fn(async ({ name }: { name: string }) => {
			org.name = name;
			return org;
		}),
		setLogo: vi.fn(async ({ file }: { file: File | null }) => {
			org.hasImage = file !== null;
			return org;
		}),
		inviteMembers: vi.fn(
			async ({ emailAddresses, role }: { emailAddresses: string[]; role: string }) => {
				const added = emailAddresses.map((a, i) => fakeInvitation(`inv_new_${i}`, a, role));
				org.invitations = [...org.invitations, ...added];
				return added;
			}
		),
		updateMember: vi.fn(async ({ userId, role }: { userId: string; role: string }) => {
			const member = org.members.find((m) => m.publicUserData.userId === userId)!;
			member.role = role;
			return member;
		}),
		removeMember: vi.fn(async (userId: string) => {
			org.members = org.members.filter((m) => m.publicUserData.userId !== userId);
			return {};
		}),
		reload: vi.fn(async () => {
			org.pendingInvitationsCount = org.invitations.length;
			org.membersCount = org.members.length;
			return org;
		}),
		destroy: vi.fn(async () => {}),
		...over
	};
	return org;
}
export type FakeOrganization = ReturnType<typeof fakeOrganization>;
