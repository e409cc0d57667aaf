// Cold start and memory of the desktop program beside a bare WebKitGTK window
// on the same start page. Each run starts a program with fresh data and cache
// folders; a GTK module loaded into both reports when the start page first
// painted (the splash) and when the root page replaced it. PSS is summed over
// the program's process tree (UI, web and network processes) 5 s after start.
//
// With --ui IDS (the large organization's ids from ui_fixture, its stack
// served by scripts/bench), the UI section runs first: it signs in once,
// saves the static copy of home with its data and measures the screens
// (bench/ui/). Every start then goes straight to home, and "home with data"
// is timed beside that static copy in the bare window.
// Prints each figure beside its baseline, the ratio and the target; exits 0
// when the targets are missed too (only a failing bench fails).
// --only NAMES (comma-separated, from bench/ui/scenarios.ts) runs only those
// screens of the UI section; --screens-only leaves the starts out.
// Usage: node bench/run.mjs [--runs N] [--build DIR] [--ui IDS] [--only NAMES] [--screens-only]
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { HOME_READY, expression } from './ui/condition.ts';
import { SCENARIOS } from './ui/scenarios.ts';
import { uiSection } from './ui/ui-section.ts';

const root = join(import.meta.dirname, '..');
const { values } = parseArgs({
	options: {
		runs: { type: 'string', default: '3' },
		build: { type: 'string', default: 'out' },
		ui: { type: 'string' },
		only: { type: 'string' },
		'screens-only': { type: 'boolean', default: false }
	}
});
const build = join(root, values.build);
const runs = Number(values.runs);
const bareWindow = join(build, 'bench', 'bare_window');
const programs = {
	ledgora: join(build, 'src', 'ledgora_desktop'),
	bare: bareWindow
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

const work = mkdtempSync(join(tmpdir(), 'ledgora-bench-'));
const staticHome = join(work, 'home.html');
const only = values.only?.split(',').filter((n) => n !== '');
for (const name of only ?? []) {
	if (!SCENARIOS.includes(name))
		throw new Error(`no UI scenario "${name}": ${SCENARIOS.join(', ')}`);
}
const screens = values.ui ? await uiSection(JSON.parse(values.ui), staticHome, runs, only) : [];
// The static copy is shown by the bare window, from the same asset table.
const args = { ledgora: [], bare: [], static: [staticHome] };
if (values.ui) programs.static = bareWindow;
const ready = values.ui ? expression(HOME_READY) : '';

async function measure(name) {
	const dir = mkdtempSync(join(tmpdir(), `ledgora-bench-${name}-`));
	const probeFile = join(dir, 'probe.txt');
	const waitFor = ready && name !== 'bare' ? 'readyPainted' : 'root';
	const env = {
		...process.env,
		GTK_MODULES: probe,
		LEDGORA_BENCH_PROBE_READY: name === 'bare' ? '' : ready,
		LEDGORA_BENCH_PROBE_FILE: probeFile,
		XDG_DATA_HOME: join(dir, 'data'),
		XDG_CACHE_HOME: join(dir, 'cache'),
		XDG_CONFIG_HOME: join(dir, 'config')
	};
	const started = performance.timeOrigin + performance.now();
	const child = spawn(programs[name], args[name], { env, stdio: ['ignore', 'ignore', 'ignore'] });
	const marks = {};
	const deadline = Date.now() + 60_000;
	while (!marks[waitFor] && Date.now() < deadline) {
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
	const exited = new Promise((resolve) => {
		if (child.exitCode !== null) resolve();
		else child.once('exit', resolve);
	});
	child.kill('SIGTERM');
	await sleep(300);
	for (const pid of descendants(child.pid).reverse()) {
		try {
			process.kill(pid, 'SIGKILL');
		} catch {
			// already ended
		}
	}
	// The next start must not find this one still holding the application's bus name.
	await Promise.race([exited, sleep(5_000)]);
	rmSync(dir, { recursive: true, force: true });
	if (!marks[waitFor]) throw new Error(`${name}: never reached "${waitFor}"`);
	// First contentful paint when the engine reports it, else the second animation frame.
	return {
		splash: marks.splash ?? marks.frame,
		root: marks.root,
		home: marks.readyPainted,
		pss,
		processes: tree.length
	};
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const names = Object.keys(programs);
const results = Object.fromEntries(names.map((n) => [n, []]));
const startRuns = values['screens-only'] ? 0 : runs;
for (let i = 0; i < startRuns; i++) {
	// Rotate which program goes first so none always gets the warmer caches.
	const order = names.map((_, k) => names[(i + k) % names.length]);
	for (const name of order) results[name].push(await measure(name));
	process.stdout.write('.');
}
process.stdout.write('\n');
rmSync(work, { recursive: true, force: true });

const of = (name, key, scale = 1) => median(results[name].map((r) => r[key])) * scale;
const MiB = 1 / 1024;
// [name, value, baseline, unit, highest ratio (or value) that meets the target,
//  whether that limit is on the value though there is a baseline]
const starts = [
	['splash painted', of('ledgora', 'splash'), of('bare', 'splash'), 'ms', 1.1],
	...(values.ui
		? [
				['start -> home with data painted', of('ledgora', 'home'), of('static', 'home'), 'ms', 1.5],
				['PSS 5 s after start', of('ledgora', 'pss', MiB), of('static', 'pss', MiB), 'MiB', null]
			]
		: [
				['root page loaded', of('ledgora', 'root'), of('bare', 'root'), 'ms', 1.1],
				['PSS 5 s after start', of('ledgora', 'pss', MiB), of('bare', 'pss', MiB), 'MiB', 1.1]
			])
];
const figures = [
	...(startRuns > 0 ? starts : []),
	...screens.map((f) => [
		f.name,
		f.value,
		// Memory stands beside the static home page in the bare window.
		f.name.startsWith('PSS') && startRuns > 0 ? of('static', 'pss', MiB) : f.baseline,
		f.unit,
		f.limit,
		f.limitOnValue ?? false
	])
];

console.log(
	`median of ${runs} runs each; baselines: the bare window (start page, static copy of home) or the same markup inserted statically\n`
);
console.log(
	'measure'.padEnd(44) +
		'value'.padStart(10) +
		'baseline'.padStart(10) +
		'ratio'.padStart(8) +
		'target'.padStart(10) +
		'  result'
);
let missed = 0;
for (const [label, value, baseline, unit, limit, onValue = false] of figures) {
	const ratio = baseline ? value / baseline : null;
	const byRatio = ratio !== null && !onValue;
	const measured = byRatio ? ratio : value;
	const met = limit === null ? null : measured <= limit;
	if (met === false) missed++;
	const target = limit === null ? '-' : byRatio ? `<=${limit}x` : `<=${limit} ${unit}`;
	console.log(
		`${label} (${unit})`.padEnd(56) +
			value.toFixed(1).padStart(10) +
			(baseline ? baseline.toFixed(1) : '-').padStart(10) +
			(ratio ? ratio.toFixed(2) : '-').padStart(8) +
			target.padStart(10) +
			`  ${met === null ? '' : met ? 'met' : 'NOT MET'}`
	);
}
if (startRuns > 0) {
	console.log(
		`\nprocesses: ${names.map((n) => `${n} ${median(results[n].map((r) => r.processes))}`).join(', ')}`
	);
}
console.log(missed === 0 ? 'every target met' : `${missed} target(s) NOT MET`);
