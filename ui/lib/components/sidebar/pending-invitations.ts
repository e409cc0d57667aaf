// How many organization invitations wait for the user; 0 when unknown.

export interface InvitationCounter {
	getOrganizationInvitations(params: {
		status: 'pending';
		pageSize: number;
	}): Promise<{ total_count: number }>;
}

export async function pendingInvitationCount(
	user: InvitationCounter | null | undefined
): Promise<number> {
	if (!user) return 0;
	try {
		const { total_count } = await user.getOrganizationInvitations({
			status: 'pending',
			pageSize: 1
		});
		return total_count;
	} catch {
		// The item simply stays away; the selection page shows the real failure.
		return 0;
	}
}
