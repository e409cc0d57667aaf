// The roles offered in the organization's selectors: the two the program
// knows by key until the service's list arrives, then the service's list
// with the known keys always in our words.
import { ROLE_TEXTS, roleDescription, roleLabel } from '$lib/auth/roles';

export const ADMIN_ROLE = 'org:admin';
export const MEMBER_ROLE = 'org:member';

export interface RoleOption {
	key: string;
	name: string;
	description: string;
}

/** What the program reads of a role the service answers. */
export interface ServiceRole {
	key: string;
	name?: string | null;
	description?: string | null;
}

export const DEFAULT_ROLES: readonly RoleOption[] = [ADMIN_ROLE, MEMBER_ROLE].map((key) => ({
	key,
	name: roleLabel(key),
	description: ''
}));

/** The offered list; an absent or empty answer keeps the two defaults. */
export function roleOptions(service: readonly ServiceRole[] | null | undefined): RoleOption[] {
	if (!service || service.length === 0) return [...DEFAULT_ROLES];
	return service.map((role) => {
		const ours = Object.hasOwn(ROLE_TEXTS, role.key);
		return {
			key: role.key,
			name: ours ? roleLabel(role.key) : (role.name ?? roleLabel(role.key)),
			description: ours ? roleDescription(role.key) : (role.description ?? '')
		};
	});
}

/** The role's name from the offered list, else by the known keys' rule. */
export function roleNameIn(options: readonly RoleOption[], key: string | null | undefined): string {
	return options.find((o) => o.key === key)?.name ?? roleLabel(key);
}
