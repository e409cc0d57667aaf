// `make run`'s script, scripts/run-local, in a folder laid out like the
// checkout (its own .local data, the built programs linked in): it stops the
// local stack when the program ends, and without a display it takes its
// screenshot once the page is ready.
import assert from 'node:assert/strict';
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import {
	mkdirSync,
	mkdtempSync,
	readFileSync,
	readdirSync,
	readlinkSync,
	rmSync,
	symlinkSync
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { portOpen } from './support/session-stack.ts';

const root = join(import.meta.dirname, '..');
const API_PORT = 8780;

function sandbox(): string {
	const dir = mkdtempSync(join(tmpdir(), 'ledgora-run-local-'));
	mkdirSync(join(dir, 'scripts'));
	for (const script of ['run-local', 'test-env'])
		symlinkSync(join(root, 'scripts', script), join(dir, 'scripts', script));
	mkdirSync(join(dir, 'out'));
	for (const part of ['server', 'src', 'bench'])
		symlinkSync(join(root, 'out', part), join(dir, 'out', part));
	return dir;
}

function processes(): number[] {
	return readdirSync('/proc')
		.filter((entry) => /^\d+$/.test(entry))
		.map(Number);
}

function read(pid: number, what: string): string {
	try {
		return what === 'cwd'
			? readlinkSync(`/proc/${pid}/cwd`)
			: readFileSync(`/proc/${pid}/${what}`, 'utf8');
	} catch {
		return ''; // ended meanwhile
	}
}

/** The running desktop program started from `dir`. */
function programIn(dir: string): number | undefined {
	return processes().find(
		(pid) => read(pid, 'comm').trim() === 'ledgora_desktop' && read(pid, 'cwd') === dir
	);
}

/** Ends whatever the script left running in `dir`, the local stack above all. */
function endAllIn(dir: string): void {
	for (const pid of processes()) {
		if (pid !== process.pid && read(pid, 'cwd') === dir) {
			try {
				process.kill(pid, 'SIGKILL');
			} catch {
				// ended meanwhile
			}
		}
	}
}

async function waitFor(
	what: string,
	timeoutMs: number,
	ready: () => boolean | Promise<boolean>
): Promise<void> {
	const deadline = Date.now() + timeoutMs;
	while (!(await ready())) {
		if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
		await new Promise((resolve) => setTimeout(resolve, 200));
	}
}

function start(
	dir: string,
	env: NodeJS.ProcessEnv
): { script: ChildProcess; output: () => string } {
	let output = '';
	const script = spawn(join(dir, 'scripts', 'run-local'), [], {
		env,
		stdio: ['ignore', 'pipe', 'pipe']
	});
	script.stdout!.on('data', (chunk) => (output += chunk));
	script.stderr!.on('data', (chunk) => (output += chunk));
	return { script, output: () => output };
}

async function ended(script: ChildProcess, timeoutMs: number): Promise<void> {
	if (script.exitCode !== null || script.signalCode !== null) return;
	const timer = setTimeout(() => script.kill('SIGKILL'), timeoutMs);
	await once(script, 'exit');
	clearTimeout(timer);
}

/**
 * Pixels of the screenshot in the dark green of the sign-in page's button (the
 * page a fresh HOME lands on); the splash has only its small spinner in green.
 */
function darkGreenPixels(png: string): number {
	const histogram = execFileSync('convert', [png, '-format', '%c', 'histogram:info:-'], {
		encoding: 'utf8',
		maxBuffer: 64 * 1024 * 1024
	});
	let count = 0;
	for (const line of histogram.split('\n')) {
		const match = /^\s*(\d+):.*#([0-9A-F]{2})([0-9A-F]{2})([0-9A-F]{2})\b/i.exec(line);
		if (!match) continue;
		const [r, g, b] = [match[2], match[3], match[4]].map((hex) => parseInt(hex, 16));
		if (g > r + 25 && g > b + 10 && g < 160) count += Number(match[1]);
	}
	return count;
}

describe('make run', () => {
	it('stops the local stack when the program ends', async () => {
		assert.equal(await portOpen(API_PORT), false, `port ${API_PORT} is taken before the test`);
		const dir = sandbox();
		const { script, output } = start(dir, process.env);
		try {
			await waitFor('the program and the local stack', 120_000, async () => {
				if (script.exitCode !== null) throw new Error(`run-local ended early:\n${output()}`);
				return programIn(dir) !== undefined && (await portOpen(API_PORT));
			});
			// The window closing ends the program the same way.
			process.kill(programIn(dir)!, 'SIGTERM');
			await ended(script, 30_000);
			assert.equal(await portOpen(API_PORT), false, `the local stack still holds port ${API_PORT}`);
		} finally {
			script.kill('SIGKILL');
			endAllIn(dir);
			rmSync(dir, { recursive: true, force: true });
		}
	});

	it('without a display, takes the screenshot once the page has replaced the splash', async () => {
		assert.equal(await portOpen(API_PORT), false, `port ${API_PORT} is taken before the test`);
		const dir = sandbox();
		// A delay of 0 stands for a machine on which the program takes longer than any fixed delay.
		const env: NodeJS.ProcessEnv = {
			...process.env,
			LEDGORA_IN_TEST_ENV: '',
			LEDGORA_SHOT_DELAY: '0'
		};
		delete env.DISPLAY;
		const { script, output } = start(dir, env);
		try {
			await waitFor('the screenshot', 120_000, () => {
				if (script.exitCode !== null) throw new Error(`run-local ended early:\n${output()}`);
				return output().includes('screenshot written');
			});
			const green = darkGreenPixels(join(dir, 'out', 'screenshot.png'));
			assert.ok(
				green > 5000,
				`the screenshot does not show the sign-in page (${green} green pixels)`
			);
			script.kill('SIGTERM');
			await ended(script, 30_000);
			assert.equal(await portOpen(API_PORT), false, `the local stack still holds port ${API_PORT}`);
		} finally {
			script.kill('SIGKILL');
			endAllIn(dir);
			rmSync(dir, { recursive: true, force: true });
		}
	});
});
