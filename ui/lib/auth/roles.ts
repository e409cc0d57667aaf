// Organization roles in words; the selection page and the organization
// settings show the descriptions.

export const ROLE_TEXTS: Readonly<Record<string, { label: string; description: string }>> = {
	'org:admin': {
		label: 'Yönetici',
		description: 'Her şeyi yapabilir; üyeleri ve işletme ayarlarını yönetir.'
	},
	'org:member': {
		label: 'Üye',
		description: 'Müşterileri ve işlemleri kaydeder, raporları görür.'
	}
};

/** The role's label; an unknown key without its "org:" prefix; no role gives "". */
export function roleLabel(role: string | null | undefined): string {
	if (!role) return '';
	if (Object.hasOwn(ROLE_TEXTS, role)) return ROLE_TEXTS[role].label;
	return role.startsWith('org:') ? role.slice(4) : role;
}

export function roleDescription(role: string | null | undefined): string {
	return role && Object.hasOwn(ROLE_TEXTS, role) ? ROLE_TEXTS[role].description : '';
}
