import { afterEach, describe, expect, it } from 'vitest';
import { RootThemeClass } from './theme-class.svelte';

// MutationObserver reports after the current task's microtasks.
const observed = () => new Promise((resolve) => setTimeout(resolve));

describe('root theme class', () => {
	afterEach(() => document.documentElement.classList.remove('dark'));

	it('reads the theme the document starts with', () => {
		document.documentElement.classList.add('dark');
		const theme = new RootThemeClass();
		const stop = theme.watch();
		expect(theme.current).toBe('dark');
		stop();
	});

	it('follows the dark class as the theme switches, until stopped', async () => {
		const theme = new RootThemeClass();
		const stop = theme.watch();
		expect(theme.current).toBe('light');

		document.documentElement.classList.add('dark');
		await observed();
		expect(theme.current).toBe('dark');

		document.documentElement.classList.remove('dark');
		await observed();
		expect(theme.current).toBe('light');

		stop();
		document.documentElement.classList.add('dark');
		await observed();
		expect(theme.current).toBe('light');
	});
});
