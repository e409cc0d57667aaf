// The sidebar's two fixed lists and which entry the current path lights up.
import Building2Icon from '@lucide/svelte/icons/building-2';
import ChartColumnIcon from '@lucide/svelte/icons/chart-column';
import LayoutDashboardIcon from '@lucide/svelte/icons/layout-dashboard';
import ListIcon from '@lucide/svelte/icons/list';
import MonitorIcon from '@lucide/svelte/icons/monitor';
import ReceiptIcon from '@lucide/svelte/icons/receipt';
import ScaleIcon from '@lucide/svelte/icons/scale';
import TagIcon from '@lucide/svelte/icons/tag';
import UserCogIcon from '@lucide/svelte/icons/user-cog';
import UsersIcon from '@lucide/svelte/icons/users';
import type { LucideIcon } from '@lucide/svelte';

export interface NavEntry {
	title: string;
	path: string;
	icon: LucideIcon;
}

export const MAIN_NAV: readonly NavEntry[] = [
	{ title: 'Panel', path: '/', icon: LayoutDashboardIcon },
	{ title: 'Müşteriler', path: '/customers', icon: UsersIcon },
	{ title: 'Borç / Alacak', path: '/balances', icon: ScaleIcon },
	{ title: 'İşlemler', path: '/transactions', icon: ListIcon },
	{ title: 'Faturalar', path: '/invoices', icon: ReceiptIcon },
	{ title: 'Fiyatlar', path: '/prices', icon: TagIcon },
	{ title: 'Raporlar', path: '/reports', icon: ChartColumnIcon }
];

export const SETTINGS_NAV_LABEL = 'Ayarlar';

export const SETTINGS_NAV: readonly NavEntry[] = [
	{ title: 'İşletme', path: '/settings/organization', icon: Building2Icon },
	{ title: 'Hesabım', path: '/settings/account', icon: UserCogIcon },
	{ title: 'Bu bilgisayar', path: '/settings/device', icon: MonitorIcon }
];

/** "/" only on "/"; any other entry on its path and everything below it. */
export function isNavActive(entryPath: string, currentPath: string): boolean {
	if (entryPath === '/') return currentPath === '/';
	return currentPath === entryPath || currentPath.startsWith(`${entryPath}/`);
}
