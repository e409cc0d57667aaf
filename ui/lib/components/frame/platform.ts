// What the user agent tells about the platform the window runs on.

/** The window has the overlay title bar, so the UI draws drag strips. */
export function isMacUserAgent(userAgent: string = navigator.userAgent): boolean {
	return userAgent.includes('Mac');
}

/** Apple platforms show "⌘" in key hints, others "Ctrl". */
export function isApplePlatform(platform: string = navigator.platform): boolean {
	return /Mac|iPhone|iPad/.test(platform);
}

/** The modifier text of a key hint. */
export function modifierKeyLabel(platform?: string): string {
	return isApplePlatform(platform) ? '⌘' : 'Ctrl';
}

/** Cmd+key or Ctrl+key, the letter compared without case. */
export function isShortcut(event: KeyboardEvent, key: string): boolean {
	return (event.metaKey || event.ctrlKey) && event.key.toLowerCase() === key.toLowerCase();
}
