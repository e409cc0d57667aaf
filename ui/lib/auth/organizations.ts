// Rules of the organization-selection page.

export interface CreationRights {
	createOrganizationEnabled: boolean;
	/** null: no limit. */
	createOrganizationsLimit: number | null | undefined;
}

/**
 * The user may create organizations and is below the limit, counting the
 * organizations they administer; a missing limit counts as 0, none (null) as unlimited.
 */
export function canCreateOrganization(
	user: CreationRights | null | undefined,
	memberships: readonly { role: string }[]
): boolean {
	if (!user?.createOrganizationEnabled) return false;
	if (user.createOrganizationsLimit === null) return true;
	const limit = user.createOrganizationsLimit ?? 0;
	return memberships.filter((m) => m.role === 'org:admin').length < limit;
}

/** "Hoş geldiniz", with ", {first name}" when the user has one. */
export function welcomeHeading(firstName: string | null | undefined): string {
	const name = (firstName ?? '').trim();
	return name ? `Hoş geldiniz, ${name}` : 'Hoş geldiniz';
}
