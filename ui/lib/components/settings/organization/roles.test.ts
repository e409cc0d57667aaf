import { describe, expect, it } from 'vitest';
import { DEFAULT_ROLES, roleNameIn, roleOptions } from './roles';

describe('roleOptions', () => {
	it('offers the two known roles without descriptions until the service answers', () => {
		const defaults = [
			{ key: 'org:admin', name: 'Yönetici', description: '' },
			{ key: 'org:member', name: 'Üye', description: '' }
		];
		expect(DEFAULT_ROLES).toEqual(defaults);
		expect(roleOptions(null)).toEqual(defaults);
		expect(roleOptions([])).toEqual(defaults);
	});

	it('takes the service’s list, keeping our words for the known keys', () => {
		expect(
			roleOptions([
				{ key: 'org:admin', name: 'Admin', description: 'Everything' },
				{ key: 'org:member', name: 'Member', description: 'Some' },
				{ key: 'org:muhasebe', name: 'Muhasebeci', description: 'Faturaları keser.' },
				{ key: 'org:depo', name: null, description: null }
			])
		).toEqual([
			{
				key: 'org:admin',
				name: 'Yönetici',
				description: 'Her şeyi yapabilir; üyeleri ve işletme ayarlarını yönetir.'
			},
			{
				key: 'org:member',
				name: 'Üye',
				description: 'Müşterileri ve işlemleri kaydeder, raporları görür.'
			},
			{ key: 'org:muhasebe', name: 'Muhasebeci', description: 'Faturaları keser.' },
			{ key: 'org:depo', name: 'depo', description: '' }
		]);
	});

	it('names a role from the list, else by its key', () => {
		const roles = roleOptions([{ key: 'org:muhasebe', name: 'Muhasebeci' }]);
		expect(roleNameIn(roles, 'org:muhasebe')).toBe('Muhasebeci');
		expect(roleNameIn(roles, 'org:admin')).toBe('Yönetici');
		expect(roleNameIn(roles, 'org:saha')).toBe('saha');
		expect(roleNameIn(roles, null)).toBe('');
	});
});
