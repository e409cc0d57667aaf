import { describe, expect, it, vi } from 'vitest';
import { pendingInvitationCount } from './pending-invitations';

describe('pendingInvitationCount', () => {
	it('asks for pending invitations with page size 1 and answers the total', async () => {
		const getOrganizationInvitations = vi.fn(async () => ({ total_count: 3 }));
		expect(await pendingInvitationCount({ getOrganizationInvitations })).toBe(3);
		expect(getOrganizationInvitations).toHaveBeenCalledWith({ status: 'pending', pageSize: 1 });
	});

	it('counts a failure and a missing user as 0', async () => {
		const failing = {
			getOrganizationInvitations: async () => Promise.reject(new TypeError('Failed to fetch'))
		};
		expect(await pendingInvitationCount(failing)).toBe(0);
		expect(await pendingInvitationCount(null)).toBe(0);
	});
});
