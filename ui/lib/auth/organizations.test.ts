import { describe, expect, it } from 'vitest';
import { canCreateOrganization, welcomeHeading } from './organizations';

const admin = { role: 'org:admin' };
const member = { role: 'org:member' };

describe('canCreateOrganization', () => {
	it.each([
		[
			'not allowed at all',
			{ createOrganizationEnabled: false, createOrganizationsLimit: null },
			[],
			false
		],
		[
			'no limit',
			{ createOrganizationEnabled: true, createOrganizationsLimit: null },
			[admin, admin, admin],
			true
		],
		[
			'limit 1, already admin of one',
			{ createOrganizationEnabled: true, createOrganizationsLimit: 1 },
			[admin],
			false
		],
		[
			'limit 1, only a member elsewhere',
			{ createOrganizationEnabled: true, createOrganizationsLimit: 1 },
			[member],
			true
		],
		[
			'a missing limit counts as 0',
			{ createOrganizationEnabled: true, createOrganizationsLimit: undefined },
			[],
			false
		]
	])('%s', (_, user, memberships, expected) => {
		expect(canCreateOrganization(user, memberships)).toBe(expected);
	});
});

describe('welcomeHeading', () => {
	it.each([
		['Ayşe', 'Hoş geldiniz, Ayşe'],
		['', 'Hoş geldiniz'],
		[null, 'Hoş geldiniz']
	])('%j → %s', (name, heading) => {
		expect(welcomeHeading(name)).toBe(heading);
	});
});
