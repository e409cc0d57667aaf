// The theme: light, dark or following the system as it was at start. The
// choice lives in local storage under the key the start page also writes.

export type ThemeMode = 'light' | 'dark' | 'system';

/** Shared with the start page's bootstrap script (ui/app.html). */
export const THEME_STORAGE_KEY = 'ledgora-theme';

export function parseThemeMode(value: string | null | undefined): ThemeMode {
	return value === 'dark' || value === 'system' ? value : 'light';
}

/** Whether the mode shows dark, given the system's preference at start. */
export function isDarkMode(mode: ThemeMode, systemPrefersDark: boolean): boolean {
	return mode === 'dark' || (mode === 'system' && systemPrefersDark);
}

/** The stored mode; light when nothing (or nothing sensible) is stored or storage fails. */
export function readStoredMode(storage: Pick<Storage, 'getItem'> | undefined): ThemeMode {
	try {
		return parseThemeMode(storage?.getItem(THEME_STORAGE_KEY));
	} catch {
		return 'light';
	}
}

/** Stores the mode; a storage failure only costs the choice its survival. */
export function storeMode(storage: Pick<Storage, 'setItem'> | undefined, mode: ThemeMode): void {
	try {
		storage?.setItem(THEME_STORAGE_KEY, mode);
	} catch {
		// Private mode or a full quota: the theme still applies for this run.
	}
}
