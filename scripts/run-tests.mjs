// Runs every test suite in turn (or the ones named on the command line),
// each writing JUnit XML, and closes with one line for the whole run:
// "make test: N passed, N failed, N skipped". Exits non-zero if any suite failed.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

const root = new URL('..', import.meta.url).pathname;
const results = join(root, 'out', 'test-results');
rmSync(results, { recursive: true, force: true });
mkdirSync(results, { recursive: true });

const testEnv = join(root, 'scripts', 'test-env');
const suites = {
	unit_native: {
		title: 'native (CTest)',
		cmd: [
			testEnv,
			'ctest',
			'--test-dir',
			'out',
			'--output-on-failure',
			'-j2',
			'--timeout',
			'300',
			'--output-junit',
			join(results, 'native.xml')
		]
	},
	unit_ui: {
		title: 'UI (Vitest)',
		cmd: [
			'npx',
			'vitest',
			'run',
			'--reporter=default',
			'--reporter=junit',
			`--outputFile.junit=${join(results, 'ui.xml')}`
		]
	},
	contract: {
		title: 'auth contract (client library in Chromium)',
		cmd: [
			testEnv,
			'node',
			'--test',
			'--test-concurrency=1',
			'--test-timeout=300000',
			'--test-reporter=spec',
			'--test-reporter-destination=stdout',
			'--test-reporter=junit',
			`--test-reporter-destination=${join(results, 'contract.xml')}`,
			'server/auth/contract/*.test.mjs'
		]
	},
	e2e: {
		title: 'end-to-end (WebDriver)',
		cmd: [
			testEnv,
			'node',
			'--test',
			'--test-concurrency=1',
			'--test-timeout=300000',
			'--test-reporter=spec',
			'--test-reporter-destination=stdout',
			'--test-reporter=junit',
			`--test-reporter-destination=${join(results, 'e2e.xml')}`,
			'e2e/*.test.*'
		]
	}
};

const wanted = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(suites);
const totals = { passed: 0, failed: 0, skipped: 0 };
const failedSuites = [];

for (const name of wanted) {
	const suite = suites[name];
	if (!suite) throw new Error(`unknown suite ${name}`);
	if (
		name === 'e2e' &&
		!(existsSync(join(root, 'e2e')) ? readdirSync(join(root, 'e2e')) : []).some((f) =>
			/\.test\.[mc]?[jt]s$/.test(f)
		)
	) {
		console.log(`\n${suite.title}: no tests yet`);
		continue;
	}
	console.log(`\n=== ${suite.title} ===`);
	// A hung suite must fail, not hold the whole run until CI gives up.
	const run = spawnSync(suite.cmd[0], suite.cmd.slice(1), {
		cwd: root,
		stdio: 'inherit',
		timeout: 40 * 60 * 1000
	});
	if (run.error) console.log(`${suite.title}: ${run.error.message}`);
	const counts = countJunit(join(results, `${name.replace('unit_', '')}.xml`));
	if (run.status !== 0 && counts.failed === 0) counts.failed = 1; // crashed before reporting
	if (run.status !== 0) failedSuites.push(suite.title);
	console.log(
		`${suite.title}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`
	);
	for (const k of Object.keys(totals)) totals[k] += counts[k];
}

if (failedSuites.length) console.log(`\nfailed suites: ${failedSuites.join(', ')}`);
console.log(
	`\nmake test: ${totals.passed} passed, ${totals.failed} failed, ${totals.skipped} skipped`
);
process.exit(failedSuites.length ? 1 : 0);

function countJunit(file) {
	const counts = { passed: 0, failed: 0, skipped: 0 };
	if (!existsSync(file)) return counts;
	const xml = readFileSync(file, 'utf8');
	for (const m of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
		const body = m[2] ?? '';
		if (/<(failure|error)\b/.test(body)) counts.failed++;
		else if (/<skipped\b/.test(body)) counts.skipped++;
		else counts.passed++;
	}
	return counts;
}
