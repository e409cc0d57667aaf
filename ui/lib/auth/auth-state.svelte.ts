// The one observable session context. Written only by the service client's
// change reports and refreshAuthState; read by guards, frame and screens.
import type {
	OrganizationMembershipResource,
	OrganizationResource,
	SignedInSessionResource,
	UserResource
} from '@clerk/shared/types';

/** What the membership lookup needs of a user. */
export interface MembershipSource<M extends { organization: { id: string } }> {
	organizationMemberships: readonly M[];
}

/** The user's membership in the organization with `organizationId`, or null. */
export function membershipIn<M extends { organization: { id: string } }>(
	user: MembershipSource<M> | null | undefined,
	organizationId: string | null | undefined
): M | null {
	if (!user || !organizationId) return null;
	return user.organizationMemberships.find((m) => m.organization.id === organizationId) ?? null;
}

export class AuthState {
	loaded = $state(false);
	user = $state.raw<UserResource | null>(null);
	session = $state.raw<SignedInSessionResource | null>(null);
	organization = $state.raw<OrganizationResource | null>(null);
	/** Raised on every change report and explicit refresh, so nested data is read again. */
	revision = $state(0);

	membership = $derived.by((): OrganizationMembershipResource | null => {
		void this.revision;
		return membershipIn(this.user, this.organization?.id);
	});
	isAdmin = $derived(this.membership?.role === 'org:admin');
	pendingTask = $derived.by((): string | null => {
		void this.revision;
		return this.session?.currentTask?.key ?? null;
	});

	/** Takes one change report of the service client: all three at once. */
	apply(report: {
		user?: UserResource | null;
		session?: SignedInSessionResource | null;
		organization?: OrganizationResource | null;
	}): void {
		this.user = report.user ?? null;
		this.session = report.session ?? null;
		this.organization = report.organization ?? null;
		this.revision++;
	}
}

export const authState = new AuthState();
