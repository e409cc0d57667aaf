import { invoke } from './invoke';

/** The marker attribute (empty value) of elements that move the window when pressed. */
export const DRAG_REGION_ATTRIBUTE = 'data-drag-region';

/**
 * Opens a URL in the system's default browser or mail program. Only
 * mailto:, tel:, http: and https: URLs are allowed.
 */
export function openUrl(url: string): Promise<void> {
	return invoke('opener_open_url', { url });
}

/** Ends the program and starts it again; resolves only if that failed to start. */
export function relaunch(): Promise<void> {
	return invoke('process_restart');
}

/** Moves the window with the mouse while the primary button stays pressed. */
export function startDragging(): Promise<void> {
	return invoke('window_start_dragging');
}

export function toggleMaximize(): Promise<void> {
	return invoke('window_toggle_maximize');
}

export function appVersion(): Promise<string> {
	return invoke<string>('app_version');
}
