// Starts the desktop program under WebKitWebDriver and opens a WebDriver
// session on its main window; stop() ends the session and the driver.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { join } from 'node:path';
import { remote } from 'webdriverio';

const root = join(import.meta.dirname, '..', '..');

/** The program under test: $LEDGORA_DESKTOP_BIN, else the Makefile's build. */
export const desktopBin =
	process.env.LEDGORA_DESKTOP_BIN ?? join(root, 'out', 'src', 'ledgora_desktop');

export const APP_ORIGIN = 'ledgora://localhost';

/** Where the program keeps its window's size and position (the test HOME's config folder). */
export function windowStateFile(): string {
	const config = process.env.XDG_CONFIG_HOME ?? join(process.env.HOME ?? '', '.config');
	return join(config, 'ledgora', 'window.json');
}

export interface RunningApp {
	browser: WebdriverIO.Browser;
	stop(): Promise<void>;
}

async function freePort(): Promise<number> {
	const server = createServer();
	server.listen(0, '127.0.0.1');
	await once(server, 'listening');
	const address = server.address();
	server.close();
	if (address === null || typeof address === 'string') throw new Error('no port');
	return address.port;
}

async function waitForPort(port: number, driver: ChildProcess, timeoutMs = 10_000): Promise<void> {
	const deadline = Date.now() + timeoutMs;
	while (Date.now() < deadline) {
		if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${driver.exitCode}`);
		const ok = await new Promise<boolean>((resolve) => {
			const socket = connect(port, '127.0.0.1');
			socket.once('connect', () => {
				socket.destroy();
				resolve(true);
			});
			socket.once('error', () => resolve(false));
		});
		if (ok) return;
		await new Promise((r) => setTimeout(r, 50));
	}
	throw new Error(`WebKitWebDriver did not listen on ${port}`);
}

/** Processes whose parent is `pid` (the driver's program), read from /proc. */
function childrenOf(pid: number | undefined): number[] {
	if (pid === undefined) return [];
	const children: number[] = [];
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
			if (ppid === pid) children.push(Number(entry));
		} catch {
			// ended meanwhile
		}
	}
	return children;
}

/** Waits until none of `pids` runs any more (a zombie has let go of everything). */
async function ended(pids: number[], timeoutMs = 10_000): Promise<void> {
	const running = (pid: number) => {
		try {
			const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
			return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
		} catch {
			return false;
		}
	};
	const deadline = Date.now() + timeoutMs;
	while (pids.some(running) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
}

export interface StartOptions {
	/** Open the window as the previous run left it; by default it opens as at first start. */
	keepWindowState?: boolean;
}

export async function startApp(options: StartOptions = {}): Promise<RunningApp> {
	if (!existsSync(desktopBin))
		throw new Error(`no program at ${desktopBin}; build it or set LEDGORA_DESKTOP_BIN`);
	// Each test starts from the same window, whatever the one before left; only in a test HOME.
	if (!options.keepWindowState && process.env.LEDGORA_IN_TEST_ENV === '1')
		rmSync(windowStateFile(), { force: true });
	const port = await freePort();
	const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
		stdio: ['ignore', 'ignore', 'inherit']
	});
	try {
		await waitForPort(port, driver);
		const browser = await remote({
			hostname: '127.0.0.1',
			port,
			path: '/',
			logLevel: 'silent',
			// A session that the program does not allow never answers: give up instead of hanging.
			connectionRetryTimeout: 60_000,
			connectionRetryCount: 0,
			capabilities: {
				'wdio:enforceWebDriverClassic': true,
				'webkitgtk:browserOptions': { binary: desktopBin, args: ['--automation'] }
			} as WebdriverIO.Capabilities
		});
		return {
			browser,
			async stop() {
				// If the session cannot be closed (a slow machine, a broken session),
				// killing the driver would orphan the program: remember it first.
				const program = childrenOf(driver.pid);
				try {
					// Closing the session closes the window, which ends the program.
					await browser.deleteSession();
				} catch {
					// The program may already be gone; the driver goes next either way.
				} finally {
					driver.kill();
					if (driver.exitCode === null) await once(driver, 'exit');
					for (const pid of program) {
						try {
							process.kill(pid, 'SIGKILL');
						} catch {
							// already ended with its window
						}
					}
					// Until it has ended it holds the session's single instance: a start
					// right after would only bring this one forward.
					await ended(program);
				}
			}
		};
	} catch (error) {
		driver.kill();
		throw error;
	}
}

export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: string };

/**
 * Calls a bridge command from the page and waits for its outcome. (WebKit's
 * execute-async reports any rejection seen in the page as a WebDriver error,
 * so the outcome is parked in the page and read back.)
 */
export async function invokeInPage(
	browser: WebdriverIO.Browser,
	cmd: string,
	args: Record<string, unknown> = {}
): Promise<InvokeOutcome> {
	const key: string = await browser.execute(
		(cmd: string, args: Record<string, unknown>) => {
			type Parked = Record<string, unknown>;
			const w = window as unknown as {
				__e2e?: Parked;
				__LEDGORA__?: { invoke(c: string, a: unknown): Promise<unknown> };
			};
			// Parked as [kind, value]: WebDriver clients take a result holding an
			// `error` key for a failed WebDriver call.
			const results = (w.__e2e ??= {});
			const key = `${cmd}-${Object.keys(results).length}`;
			results[key] = null;
			if (!w.__LEDGORA__) {
				results[key] = ['error', 'no bridge in the page'];
			} else {
				w.__LEDGORA__.invoke(cmd, args).then(
					(value) => (results[key] = ['ok', value]),
					(error: unknown) => (results[key] = ['error', String(error)])
				);
			}
			return key;
		},
		cmd,
		args
	);
	let parked: [string, unknown] | null = null;
	await browser.waitUntil(
		async () => {
			parked = await browser.execute(
				(key: string) =>
					((window as unknown as { __e2e: Record<string, unknown> }).__e2e[key] ?? null) as never,
				key
			);
			return parked !== null;
		},
		{ timeout: 10_000, interval: 50, timeoutMsg: `${cmd} did not answer` }
	);
	const [kind, value] = parked!;
	return kind === 'ok' ? { ok: true, value } : { ok: false, error: String(value) };
}
