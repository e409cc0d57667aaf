import { describe, expect, it } from 'vitest';
import { roleDescription, roleLabel } from './roles';

describe('roleLabel', () => {
	it.each([
		['org:admin', 'Yönetici'],
		['org:member', 'Üye'],
		['org:accountant', 'accountant'],
		['billing', 'billing'],
		['', ''],
		[null, '']
	])('%j → %j', (role, label) => {
		expect(roleLabel(role)).toBe(label);
	});

	it('describes only the known roles', () => {
		expect(roleDescription('org:member')).toBe(
			'Müşterileri ve işlemleri kaydeder, raporları görür.'
		);
		expect(roleDescription('org:accountant')).toBe('');
	});
});
