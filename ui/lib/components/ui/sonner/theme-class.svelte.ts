/**
 * Follows the `dark` class on the document root, which the theme switcher sets.
 * Watching the class keeps the widgets independent of how the theme is stored.
 */
export class RootThemeClass {
	current = $state<'light' | 'dark'>('light');

	/** Starts watching; returns the function that stops it. */
	watch(root: HTMLElement = document.documentElement): () => void {
		const read = () => {
			this.current = root.classList.contains('dark') ? 'dark' : 'light';
		};
		read();
		const observer = new MutationObserver(read);
		observer.observe(root, { attributes: true, attributeFilter: ['class'] });
		return () => observer.disconnect();
	}
}
