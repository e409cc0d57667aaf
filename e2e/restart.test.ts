// Restart replaces the program with a fresh start of itself: same process
// and arguments, new web content processes, the start page again.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, readlinkSync, realpathSync } from 'node:fs';
import { it } from 'node:test';
import { desktopBin, startApp } from './support/app.ts';

interface Proc {
	pid: number;
	ppid: number;
	comm: string;
	state: string;
}

function processes(): Proc[] {
	const list: Proc[] = [];
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			const comm = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
			const [state, ppid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
			list.push({ pid: Number(entry), ppid: Number(ppid), comm, state });
		} catch {
			// ended meanwhile
		}
	}
	return list;
}

/** The program started in this test session (its environment names our runtime dir). */
function ourProgram(): number | undefined {
	const exe = realpathSync(desktopBin);
	const marker = `XDG_RUNTIME_DIR=${process.env.XDG_RUNTIME_DIR}\0`;
	return processes().find((p) => {
		try {
			return (
				readlinkSync(`/proc/${p.pid}/exe`) === exe &&
				readFileSync(`/proc/${p.pid}/environ`, 'utf8').includes(marker)
			);
		} catch {
			return false;
		}
	})?.pid;
}

const webProcesses = (pid: number) =>
	processes()
		.filter((p) => p.ppid === pid && p.comm.startsWith('WebKitWebProces'))
		.map((p) => p.pid);

it('restarts in place with the same arguments when the UI asks', async () => {
	const app = await startApp();
	let pid: number | undefined;
	try {
		await app.browser.$('[data-testid="root-page"]').waitForDisplayed({ timeout: 15_000 });
		pid = ourProgram();
		assert.ok(pid, 'the program is not running');
		const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
		const before = webProcesses(pid);
		assert.ok(before.length > 0);

		// The call never answers, and the session may break mid-call: the process is replaced.
		await app.browser
			.execute(() => {
				void (
					window as unknown as { __LEDGORA__: { invoke(c: string): Promise<unknown> } }
				).__LEDGORA__
					.invoke('process_restart')
					.catch(() => {});
			})
			.catch(() => {});
		const deadline = Date.now() + 20_000;
		const fresh = () => {
			const now = webProcesses(pid!);
			return now.length > 0 && now.every((p) => !before.includes(p));
		};
		while (!fresh() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
		assert.ok(fresh(), 'no fresh web process after the restart');
		// The old image's helpers end and are collected, not left as zombies.
		const zombie = () => processes().some((p) => p.ppid === pid && p.state === 'Z');
		while (zombie() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
		assert.equal(zombie(), false, 'helpers of the old image left as zombies');
		assert.equal(ourProgram(), pid);
		assert.equal(readFileSync(`/proc/${pid}/cmdline`, 'utf8'), args);
	} finally {
		await app.stop();
		if (pid) {
			try {
				process.kill(pid, 'SIGKILL');
			} catch {
				// already ended with the driver
			}
		}
	}
});
