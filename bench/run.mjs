// Cold start and memory of the desktop program beside a bare WebKitGTK window
// on the same start page. Each run starts a program with fresh data and cache
// folders; a GTK module loaded into both reports when the start page first
// painted (the splash) and when the root page replaced it. PSS is summed over
// the program's process tree (UI, web and network processes) 5 s after start.
// Usage: node bench/run.mjs [--runs N] [--build DIR]
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const root = join(import.meta.dirname, '..');
const { values } = parseArgs({
	options: { runs: { type: 'string', default: '5' }, build: { type: 'string', default: 'out' } }
});
const build = join(root, values.build);
const runs = Number(values.runs);
const programs = {
	ledgora: join(build, 'src', 'ledgora_desktop'),
	bare: join(build, 'bench', 'bare_window')
};
const probe = join(build, 'bench', 'libledgora_bench_probe.so');
for (const file of [...Object.values(programs), probe]) {
	if (!existsSync(file)) throw new Error(`missing ${file}: build first`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function descendants(pid) {
	const children = new Map();
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
			const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
			if (!children.has(ppid)) children.set(ppid, []);
			children.get(ppid).push(Number(entry));
		} catch {
			// gone meanwhile
		}
	}
	const all = [pid];
	for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
	return all;
}

function pssKiB(pids) {
	let total = 0;
	for (const pid of pids) {
		try {
			const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
			if (m) total += Number(m[1]);
		} catch {
			// gone meanwhile
		}
	}
	return total;
}

async function measure(name) {
	const dir = mkdtempSync(join(tmpdir(), `ledgora-bench-${name}-`));
	const probeFile = join(dir, 'probe.txt');
	const env = {
		...process.env,
		GTK_MODULES: probe,
		LEDGORA_BENCH_PROBE_FILE: probeFile,
		XDG_DATA_HOME: join(dir, 'data'),
		XDG_CACHE_HOME: join(dir, 'cache'),
		XDG_CONFIG_HOME: join(dir, 'config')
	};
	const started = performance.timeOrigin + performance.now();
	const child = spawn(programs[name], [], { env, stdio: ['ignore', 'ignore', 'ignore'] });
	const marks = {};
	const deadline = Date.now() + 30_000;
	while (!marks.root && Date.now() < deadline) {
		await sleep(20);
		if (!existsSync(probeFile)) continue;
		for (const line of readFileSync(probeFile, 'utf8').split('\n')) {
			const [kind, at] = line.split(' ');
			if (kind && !(kind in marks)) marks[kind] = Number(at) - started;
		}
	}
	const settle = started + 5_000 - (performance.timeOrigin + performance.now());
	if (settle > 0) await sleep(settle);
	const tree = descendants(child.pid);
	const pss = pssKiB(tree);
	child.kill('SIGTERM');
	await sleep(300);
	for (const pid of descendants(child.pid).reverse()) {
		try {
			process.kill(pid, 'SIGKILL');
		} catch {
			// already ended
		}
	}
	rmSync(dir, { recursive: true, force: true });
	if (!marks.root) throw new Error(`${name}: the root page never showed`);
	// First contentful paint when the engine reports it, else the second animation frame.
	return { splash: marks.splash ?? marks.frame, root: marks.root, pss, processes: tree.length };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = { ledgora: [], bare: [] };
for (let i = 0; i < runs; i++) {
	// Alternate which program goes first so neither always gets the warmer caches.
	const order = i % 2 === 0 ? ['bare', 'ledgora'] : ['ledgora', 'bare'];
	for (const name of order) results[name].push(await measure(name));
	process.stdout.write('.');
}
process.stdout.write('\n');

const rows = [
	['splash painted (ms)', 'splash'],
	['root page loaded (ms)', 'root'],
	['PSS after 5 s (MiB)', 'pss']
];
console.log(`median of ${runs} cold starts each\n`);
console.log(
	'measure'.padEnd(24) + 'ledgora'.padStart(10) + 'bare'.padStart(10) + 'ratio'.padStart(8)
);
let worst = 0;
for (const [label, key] of rows) {
	const scale = key === 'pss' ? 1 / 1024 : 1;
	const a = median(results.ledgora.map((r) => r[key])) * scale;
	const b = median(results.bare.map((r) => r[key])) * scale;
	const ratio = a / b;
	worst = Math.max(worst, ratio);
	console.log(
		label.padEnd(24) +
			a.toFixed(1).padStart(10) +
			b.toFixed(1).padStart(10) +
			ratio.toFixed(2).padStart(8)
	);
}
console.log(
	`\nprocesses: ledgora ${median(results.ledgora.map((r) => r.processes))}, bare ${median(results.bare.map((r) => r.processes))}`
);
console.log(
	`target: every ratio within 1.10 — ${worst <= 1.1 ? 'met' : 'not met'} (worst ${worst.toFixed(2)})`
);
