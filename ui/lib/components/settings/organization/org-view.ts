// A plain copy of what the organization page shows of the active
// organization, taken again on every session report and refresh.

export interface OrgView {
	id: string;
	name: string;
	imageUrl: string;
	hasImage: boolean;
	membersCount: number;
	pendingInvitationsCount: number;
	/** 0: no limit. */
	maxAllowedMemberships: number;
	adminDeleteEnabled: boolean;
}

export function orgView(org: OrgView | null | undefined): OrgView | null {
	if (!org) return null;
	return {
		id: org.id,
		name: org.name,
		imageUrl: org.imageUrl,
		hasImage: org.hasImage,
		membersCount: org.membersCount ?? 0,
		pendingInvitationsCount: org.pendingInvitationsCount ?? 0,
		maxAllowedMemberships: org.maxAllowedMemberships ?? 0,
		adminDeleteEnabled: org.adminDeleteEnabled === true
	};
}
