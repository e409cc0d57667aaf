import type {
	OrganizationResource,
	SignedInSessionResource,
	UserResource
} from '@clerk/shared/types';
import { describe, expect, it } from 'vitest';
import { AuthState } from './auth-state.svelte';

const org = (id: string) => ({ id, name: id }) as OrganizationResource;

function userWith(...memberships: [organizationId: string, role: string][]): UserResource {
	return {
		id: 'user_1',
		organizationMemberships: memberships.map(([id, role]) => ({ role, organization: org(id) }))
	} as unknown as UserResource;
}

describe('AuthState', () => {
	it.each([
		['an administrator', [['org_1', 'org:admin']], 'org_1', 'org:admin', true],
		['a member', [['org_1', 'org:member']], 'org_1', 'org:member', false],
		['no active organization', [['org_1', 'org:admin']], null, null, false],
		['an organization without membership', [['org_2', 'org:admin']], 'org_1', null, false]
	] as const)('derives membership and admin flag for %s', (_, memberships, active, role, admin) => {
		const state = new AuthState();
		state.apply({
			user: userWith(...(memberships as unknown as [string, string][])),
			organization: active ? org(active) : null
		});
		expect(state.membership?.role ?? null).toBe(role);
		expect(state.isAdmin).toBe(admin);
	});

	it('reads the pending task afresh on every report, and counts reports', () => {
		const state = new AuthState();
		const session = { id: 'sess_1', currentTask: { key: 'choose-organization' } };
		state.apply({ session: session as unknown as SignedInSessionResource });
		expect([state.pendingTask, state.revision]).toEqual(['choose-organization', 1]);

		// The service changes the same session object in place, then reports.
		session.currentTask = undefined as never;
		state.apply({ session: session as unknown as SignedInSessionResource });
		expect([state.pendingTask, state.revision]).toEqual([null, 2]);

		state.apply({});
		expect([state.session, state.user, state.organization]).toEqual([null, null, null]);
	});
});
