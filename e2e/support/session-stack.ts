// A freshly seeded local stack (ledgora-server) for the session tests, in a
// throw-away data folder, on the ports the program is built for.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const root = join(import.meta.dirname, '..', '..');

/** The server under test: $LEDGORA_SERVER_BIN, else the Makefile's build. */
export const serverBin =
	process.env.LEDGORA_SERVER_BIN ?? join(root, 'out', 'server', 'ledgora-server');

/** The demo users' password (the server's default for `seed --demo`). */
export const DEMO_PASSWORD = 'Findik.2024';

export const DEMO_USERS = {
	/** Administrator of "Yılmaz Fındık"; may create up to 3 organizations. */
	admin: { email: 'ayse@ledgora.test', name: 'Ayşe Yılmaz' },
	/** No organization, no invitation; may create one. */
	loner: { email: 'ali@ledgora.test', name: 'Ali Çelik' },
	/** Invited to "Yılmaz Fındık". */
	invited: { email: 'zeynep@ledgora.test', name: 'Zeynep Demir' },
	/** Member who must set a new password first. */
	resetting: { email: 'fatma@ledgora.test', name: 'Fatma Şahin' }
} as const;

export const DEMO_ORGANIZATION = 'Yılmaz Fındık';

const PORTS = [8780, 8781, 8782, 8783];

/** The api, auth, web and update ports the arguments leave the server on. */
function portsOf(args: string[]): number[] {
	const flag = (name: string, fallback: number) => {
		const i = args.indexOf(name);
		return i >= 0 ? Number(args[i + 1]) : fallback;
	};
	return [
		flag('--api-port', PORTS[0]),
		flag('--auth-port', PORTS[1]),
		flag('--web-port', PORTS[2]),
		flag('--updates-port', PORTS[3])
	];
}

/** Whether something listens on the loopback port. */
export function portOpen(port: number): Promise<boolean> {
	return new Promise((resolve) => {
		const socket = connect(port, '127.0.0.1');
		socket.once('connect', () => {
			socket.destroy();
			resolve(true);
		});
		socket.once('error', () => resolve(false));
	});
}

async function waitFor(
	check: () => Promise<boolean>,
	what: string,
	timeoutMs = 15_000
): Promise<void> {
	const deadline = Date.now() + timeoutMs;
	while (Date.now() < deadline) {
		if (await check()) return;
		await new Promise((r) => setTimeout(r, 100));
	}
	throw new Error(`timed out waiting for ${what}`);
}

export interface Stack {
	/** The server's data folder; the update feed is its `updates` folder. */
	data: string;
	/** Stops the server (the data stay until `dispose`). */
	stop(): Promise<void>;
	/** Starts it again on the same data; `args` replace the stack's extra arguments. */
	start(args?: string[]): Promise<void>;
	dispose(): Promise<void>;
}

/**
 * Seeds a new data folder with the demo instance and serves it; with
 * `seed: false` the stack starts empty (the updater's tests need only its feed).
 */
export async function startStack(
	extraArgs: string[] = [],
	{ seed = true }: { seed?: boolean } = {}
): Promise<Stack> {
	if (!existsSync(serverBin))
		throw new Error(`no server at ${serverBin}; build it or set LEDGORA_SERVER_BIN`);
	for (const port of portsOf(extraArgs)) {
		if (await portOpen(port))
			throw new Error(`port ${port} is taken: is another local stack running?`);
	}
	const data = mkdtempSync(join(tmpdir(), 'ledgora-session-stack-'));
	if (seed) {
		const seeded = spawnSync(serverBin, ['seed', '--demo', '--data', data, ...extraArgs], {
			cwd: root,
			encoding: 'utf8'
		});
		if (seeded.status !== 0) throw new Error(`seed failed: ${seeded.stderr}`);
	}

	let server: ChildProcess | null = null;
	const stack: Stack = {
		data,
		async start(args = extraArgs) {
			server = spawn(serverBin, ['serve', '--data', data, ...args], {
				cwd: root,
				stdio: ['ignore', 'ignore', 'inherit']
			});
			await waitFor(async () => {
				if (server?.exitCode !== null)
					throw new Error(`ledgora-server exited with ${server?.exitCode}`);
				return (await Promise.all(portsOf(args).map(portOpen))).every(Boolean);
			}, 'the local stack');
		},
		async stop() {
			const running = server;
			server = null;
			if (!running || running.exitCode !== null) return;
			const exited = once(running, 'exit');
			running.kill('SIGTERM');
			// A server that does not finish shutting down must not hold the ports for the next file.
			const timer = setTimeout(() => running.kill('SIGKILL'), 10_000);
			await exited;
			clearTimeout(timer);
		},
		async dispose() {
			await stack.stop();
			rmSync(data, { recursive: true, force: true });
		}
	};
	await stack.start();
	return stack;
}
