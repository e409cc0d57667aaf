// Serves a prepared data folder (see scripts/bench) on the ports the program
// is built for, for the length of the UI benchmark.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { portOpen, serverBin } from '../../e2e/support/session-stack.ts';

const PORTS = [8780, 8781, 8782];

export interface ServedStack {
	stop(): Promise<void>;
}

export async function serveStack(data: string): Promise<ServedStack> {
	for (const port of PORTS) {
		if (await portOpen(port)) throw new Error(`port ${port} is taken: is a local stack running?`);
	}
	const server: ChildProcess = spawn(serverBin, ['serve', '--data', data], {
		stdio: ['ignore', 'ignore', 'ignore']
	});
	const deadline = Date.now() + 15_000;
	while (!(await Promise.all(PORTS.map(portOpen))).every(Boolean)) {
		if (server.exitCode !== null) throw new Error(`ledgora-server exited with ${server.exitCode}`);
		if (Date.now() > deadline) throw new Error('the local stack did not start');
		await new Promise((r) => setTimeout(r, 100));
	}
	return {
		async stop() {
			if (server.exitCode !== null) return;
			const exited = once(server, 'exit');
			server.kill('SIGTERM');
			await exited;
		}
	};
}
