// The test side of the test browser: registering it as the desktop's http(s)
// handler, telling it what to do next, and reading what it did.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';

export type BrowserPlan =
	| { action: 'sign-in'; email: string; password: string }
	| { action: 'cancel' }
	| { action: 'hold' };

export interface BrowserVisit {
	url: string;
	/** The loopback callback the page sent the browser to. */
	callback?: string;
	callbackStatus?: number;
	error?: string;
}

/** Where plan and visit log live: inside the test HOME. */
export function browserDir(): string {
	return join(homedir(), 'ledgora-test-browser');
}

const DESKTOP_ID = 'ledgora-test-browser.desktop';

/** Makes the test browser the default handler for http and https URLs of this HOME. */
export function registerTestBrowser(): void {
	const home = homedir();
	if (!home.startsWith('/tmp/'))
		throw new Error(`refusing to change a real HOME (${home}); run under scripts/test-env`);
	const dataHome = process.env.XDG_DATA_HOME ?? join(home, '.local', 'share');
	const configHome = process.env.XDG_CONFIG_HOME ?? join(home, '.config');
	mkdirSync(join(dataHome, 'applications'), { recursive: true });
	mkdirSync(configHome, { recursive: true });
	mkdirSync(browserDir(), { recursive: true });
	const script = join(import.meta.dirname, 'session-browser.ts');
	writeFileSync(
		join(dataHome, 'applications', DESKTOP_ID),
		[
			'[Desktop Entry]',
			'Type=Application',
			'Name=Ledgora test browser',
			`Exec=${process.execPath} ${script} %u`,
			'MimeType=x-scheme-handler/http;x-scheme-handler/https;',
			'NoDisplay=true',
			''
		].join('\n')
	);
	writeFileSync(
		join(configHome, 'mimeapps.list'),
		[
			'[Default Applications]',
			`x-scheme-handler/http=${DESKTOP_ID}`,
			`x-scheme-handler/https=${DESKTOP_ID}`,
			''
		].join('\n')
	);
	planBrowser({ action: 'hold' });
}

/** What the browser does with the next URLs it is given. */
export function planBrowser(plan: BrowserPlan): void {
	writeFileSync(join(browserDir(), 'plan.json'), JSON.stringify(plan));
}

export function browserVisits(): BrowserVisit[] {
	const file = join(browserDir(), 'visits.jsonl');
	if (!existsSync(file)) return [];
	// The browser may be appending right now: only lines ended by a line feed are whole.
	const lines = readFileSync(file, 'utf8').split('\n');
	lines.pop();
	return lines.filter((line) => line !== '').map((line) => JSON.parse(line) as BrowserVisit);
}

/** Waits for the browser's visit number `n` (counting from 1) and answers it. */
export async function nthVisit(n: number, timeoutMs = 20_000): Promise<BrowserVisit> {
	const deadline = Date.now() + timeoutMs;
	while (Date.now() < deadline) {
		const visits = browserVisits();
		if (visits.length >= n) {
			const visit = visits[n - 1];
			if (visit.error) throw new Error(`test browser: ${visit.error} (${visit.url})`);
			return visit;
		}
		await new Promise((r) => setTimeout(r, 100));
	}
	throw new Error(`the test browser was not opened a ${n}. time`);
}
