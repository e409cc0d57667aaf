// A user-local install updates itself: the release archive is unpacked into
// a throw-away HOME's ~/.local as a user would, started from
// ~/.local/bin/ledgora, offered a newer signed release by the local stack's
// update feed, and restarted as that release from the same folder.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
	appendFileSync,
	existsSync,
	mkdirSync,
	mkdtempSync,
	readFileSync,
	readdirSync,
	readlinkSync,
	realpathSync,
	rmSync
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startStack, type Stack } from './support/session-stack.ts';
import { publishRelease } from './support/update-feed.ts';

const root = join(import.meta.dirname, '..');
const buildDir = join(root, 'out');
const CURRENT = '0.2.0';
const NEWER = '0.3.0';

const work = mkdtempSync(join(tmpdir(), 'ledgora-user-local-'));
// The user's HOME, with every XDG folder inside it.
const home = join(work, 'home');
const local = join(home, '.local');
Object.assign(process.env, {
	HOME: home,
	XDG_DATA_HOME: join(local, 'share'),
	XDG_CONFIG_HOME: join(home, '.config'),
	XDG_CACHE_HOME: join(home, '.cache'),
	XDG_STATE_HOME: join(local, 'state')
});
const launcher = join(local, 'bin', 'ledgora');
const programDir = join(local, 'lib', 'ledgora');
const program = join(programDir, 'ledgora_desktop');
process.env.LEDGORA_DESKTOP_BIN = launcher;
const { startApp } = await import('./support/app.ts');
type RunningApp = Awaited<ReturnType<typeof startApp>>;

let stack: Stack | undefined;
let app: RunningApp | null = null;
let browser: WebdriverIO.Browser;

function run(command: string, args: string[]): void {
	const done = spawnSync(command, args, { encoding: 'utf8' });
	assert.equal(done.status, 0, `${command} ${args.join(' ')}: ${done.stderr}`);
}

function sha256(path: string): string {
	return createHash('sha256').update(readFileSync(path)).digest('hex');
}

/**
 * The release archive of `version` as `make package` lays it out: the
 * build's install rules into one top folder, packed by tar. `marker` is
 * appended to the program (an ELF file runs with trailing bytes) so the
 * installed file can be told apart.
 */
function releaseArchive(version: string, marker: string): string {
	const top = `ledgora-${version}-linux-x86_64`;
	const stage = join(work, `stage-${version}`);
	run('cmake', ['--install', buildDir, '--prefix', join(stage, top)]);
	appendFileSync(join(stage, top, 'lib', 'ledgora', 'ledgora_desktop'), marker);
	const archive = join(work, `${top}.tar.gz`);
	run('tar', ['-czf', archive, '-C', stage, top]);
	return archive;
}

/** The process whose executable is `path`. */
function pidRunning(path: string): number | undefined {
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			if (readlinkSync(`/proc/${entry}/exe`) === path) return Number(entry);
		} catch {
			// ended meanwhile, or not ours
		}
	}
	return undefined;
}

async function until(ok: () => boolean, what: string, timeoutMs = 60_000): Promise<void> {
	const deadline = Date.now() + timeoutMs;
	while (!ok()) {
		if (Date.now() > deadline) assert.fail(`timed out: ${what}`);
		await new Promise((r) => setTimeout(r, 200));
	}
}

before(async () => {
	const built = join(buildDir, 'src', 'ledgora_desktop');
	if (!existsSync(built)) throw new Error(`missing ${built}: build it`);

	// Installed as a user does: tar -xzf … -C ~/.local --strip-components=1
	mkdirSync(local, { recursive: true });
	const installed = releaseArchive(CURRENT, '');
	run('tar', ['-xzf', installed, '-C', local, '--strip-components=1']);

	stack = await startStack([], { seed: false });
	publishRelease(stack.data, {
		version: NEWER,
		notes: 'Yeni raporlar',
		archive: releaseArchive(NEWER, `\nledgora e2e release ${NEWER}\n`)
	});
	app = await startApp();
	browser = app.browser;
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
	rmSync(work, { recursive: true, force: true });
});

describe('user-local install', () => {
	it('updates its folder in place and restarts as the new release', async () => {
		assert.equal(realpathSync(launcher), program);
		const pid = pidRunning(program);
		assert.ok(pid, 'the installed program is not running');
		const released = sha256(
			join(
				work,
				`stage-${NEWER}`,
				`ledgora-${NEWER}-linux-x86_64`,
				'lib',
				'ledgora',
				'ledgora_desktop'
			)
		);
		assert.notEqual(sha256(program), released);

		const dialog = browser.$('[role="alertdialog"]');
		await dialog.waitForDisplayed({ timeout: 30_000 });
		assert.equal(
			await dialog.$('[data-slot="alert-dialog-title"]').getText(),
			`Ledgora ${NEWER} hazır`
		);
		// The session may break mid-click: the process is replaced.
		await dialog
			.$('button=Şimdi güncelle')
			.click()
			.catch(() => {});

		// The same process, restarted from the same path, runs the released file...
		await until(() => sha256(program) === released, 'the program folder holds the release');
		await until(() => {
			try {
				return readlinkSync(`/proc/${pid}/exe`) === program;
			} catch {
				return false;
			}
		}, `process ${pid} runs ${program}`);
		assert.equal(realpathSync(launcher), program);
		// ...which, once started, removed the folder the update set aside.
		await until(
			() => readdirSync(join(local, 'lib')).join() === 'ledgora',
			'only lib/ledgora is left'
		);
		assert.ok(existsSync(join(local, 'share', 'doc', 'ledgora', 'copyright')));
	});
});
