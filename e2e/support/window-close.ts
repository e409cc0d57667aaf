// Closing the program's window from outside, as the window manager's close
// button does. (WebDriver's "close window" reaches only the web view.)
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

/** Sends WM_DELETE_WINDOW to the window titled `title`; fails when there is none. */
export function requestWindowClose(title = 'Ledgora'): void {
	const script = join(import.meta.dirname, 'close_window.py');
	// Debian's own Python, which has python3-xlib.
	const asked = execFileSync('/usr/bin/python3', [script, title], { encoding: 'utf8' }).trim();
	if (asked === '0') throw new Error(`no window titled "${title}"`);
}
