/** Removes the start page's splash layer; safe to call more than once. */
export function removeSplash(): void {
	document.getElementById('splash')?.remove();
}
