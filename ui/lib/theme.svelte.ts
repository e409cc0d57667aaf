// The page's one theme state: read once at start, applied as the `dark`
// class on the document root.
import { isDarkMode, readStoredMode, storeMode, type ThemeMode } from './theme';

/** Where the theme is read from and applied to. */
export interface ThemeEnv {
	storage: Storage | undefined;
	systemPrefersDark: boolean;
	root: HTMLElement;
}

function browserEnv(): ThemeEnv {
	let storage: Storage | undefined;
	try {
		storage = window.localStorage;
	} catch {
		storage = undefined;
	}
	return {
		storage,
		systemPrefersDark: window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false,
		root: document.documentElement
	};
}

export class Theme {
	mode = $state<ThemeMode>('light');
	#env: ThemeEnv | null = null;

	/** Reads the stored mode and the system preference once, and applies them. */
	start(env: ThemeEnv = browserEnv()): void {
		// The system preference stays as found now until the next start.
		this.#env = env;
		this.mode = readStoredMode(env.storage);
		this.#apply();
	}

	set(mode: ThemeMode): void {
		this.mode = mode;
		storeMode(this.#env?.storage, mode);
		this.#apply();
	}

	get dark(): boolean {
		return isDarkMode(this.mode, this.#env?.systemPrefersDark ?? false);
	}

	#apply(): void {
		const root = this.#env?.root;
		if (!root) return;
		root.classList.toggle('dark', this.dark);
		root.style.colorScheme = this.dark ? 'dark' : 'light';
	}
}

export const theme = new Theme();
