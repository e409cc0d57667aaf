// Rules of the team list: names, seats and the sole administrator.
import { initials, joinName } from '$lib/format';
import { ADMIN_ROLE } from './roles';

export interface MemberData {
	userId?: string | null;
	firstName?: string | null;
	lastName?: string | null;
	identifier?: string | null;
}

/** First and last name, else the identifier, else "Üye". */
export function memberName(member: MemberData | null | undefined): string {
	return (
		joinName(member?.firstName, member?.lastName) || (member?.identifier ?? '').trim() || 'Üye'
	);
}

export function memberInitials(member: MemberData | null | undefined): string {
	return initials(member?.firstName, member?.lastName);
}

export interface SeatCounts {
	maxAllowedMemberships?: number | null;
	membersCount: number;
	pendingInvitationsCount: number;
}

/** Seats left under the membership limit; null without a limit. Never below 0. */
export function remainingSeats(org: SeatCounts): number | null {
	const limit = org.maxAllowedMemberships ?? 0;
	if (limit <= 0) return null;
	return Math.max(0, limit - org.membersCount - org.pendingInvitationsCount);
}

/** The user is an administrator and no other member is. */
export function isSoleAdmin(isAdmin: boolean, memberships: readonly { role: string }[]): boolean {
	return isAdmin && memberships.filter((m) => m.role === ADMIN_ROLE).length <= 1;
}

/** "Yılmaz Fındık işletmesinden …": "İşletme" stands in for a missing name. */
export function organizationName(name: string | null | undefined): string {
	return (name ?? '').trim() || 'İşletme';
}
