import { describe, expect, it } from 'vitest';
import { isSoleAdmin, memberInitials, memberName, organizationName, remainingSeats } from './team';

describe('team rules', () => {
	it.each([
		[{ firstName: 'Ayşe', lastName: 'Yılmaz', identifier: 'ayse@x.test' }, 'Ayşe Yılmaz'],
		[{ firstName: 'Ayşe', lastName: null, identifier: 'ayse@x.test' }, 'Ayşe'],
		[{ firstName: ' ', lastName: '', identifier: 'ayse@x.test' }, 'ayse@x.test'],
		[{ identifier: '' }, 'Üye'],
		[null, 'Üye']
	])('display name of %o is %s', (member, name) => {
		expect(memberName(member)).toBe(name);
	});

	it('takes the initials of first and last name', () => {
		expect(memberInitials({ firstName: 'ismail', lastName: 'Öz' })).toBe('İÖ');
		expect(memberInitials({ identifier: 'x@y.z' })).toBe('');
	});

	it.each([
		{ max: 5, members: 3, pending: 2, left: 0 },
		{ max: 5, members: 3, pending: 1, left: 1 },
		{ max: 5, members: 6, pending: 0, left: 0 },
		{ max: 0, members: 30, pending: 4, left: null },
		{ max: null, members: 3, pending: 0, left: null }
	])(
		'limit $max with $members members and $pending pending → $left',
		({ max, members, pending, left }) => {
			expect(
				remainingSeats({
					maxAllowedMemberships: max,
					membersCount: members,
					pendingInvitationsCount: pending
				})
			).toBe(left);
		}
	);

	it.each([
		{ isAdmin: true, roles: ['org:admin', 'org:member'], sole: true },
		{ isAdmin: true, roles: ['org:admin', 'org:admin'], sole: false },
		{ isAdmin: true, roles: [], sole: true },
		{ isAdmin: false, roles: ['org:member'], sole: false }
	])('sole administrator: $isAdmin with $roles → $sole', ({ isAdmin, roles, sole }) => {
		expect(
			isSoleAdmin(
				isAdmin,
				roles.map((role) => ({ role }))
			)
		).toBe(sole);
	});

	it('stands in for a missing organization name', () => {
		expect(organizationName('Yılmaz Fındık')).toBe('Yılmaz Fındık');
		expect(organizationName('  ')).toBe('İşletme');
		expect(organizationName(null)).toBe('İşletme');
	});
});
