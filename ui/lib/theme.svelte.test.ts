import { beforeEach, describe, expect, it } from 'vitest';
import { THEME_STORAGE_KEY } from './theme';
import { Theme, type ThemeEnv } from './theme.svelte';

/** This document, with the system preference given. */
function windowPreferring(dark: boolean): ThemeEnv {
	return { storage: localStorage, systemPrefersDark: dark, root: document.documentElement };
}

const rootIsDark = () => document.documentElement.classList.contains('dark');

describe('Theme', () => {
	beforeEach(() => {
		localStorage.clear();
		document.documentElement.className = '';
	});

	it('starts light on a dark system when nothing else was chosen', () => {
		const theme = new Theme();
		theme.start(windowPreferring(true));
		expect([theme.mode, rootIsDark()]).toEqual(['light', false]);
	});

	it.each([
		['dark', false, true],
		['system', true, true],
		['system', false, false],
		['light', true, false],
		['rubbish', true, false]
	])('stored %s on a system preferring dark=%s shows dark=%s', (stored, systemDark, dark) => {
		localStorage.setItem(THEME_STORAGE_KEY, stored);
		new Theme().start(windowPreferring(systemDark));
		expect(rootIsDark()).toBe(dark);
	});

	it('stores a choice and applies "system" as found at start', () => {
		const win = windowPreferring(true);
		const theme = new Theme();
		theme.start(win);
		theme.set('system');
		expect([localStorage.getItem(THEME_STORAGE_KEY), rootIsDark()]).toEqual(['system', true]);
		theme.set('light');
		expect([localStorage.getItem(THEME_STORAGE_KEY), rootIsDark()]).toEqual(['light', false]);
	});
});
