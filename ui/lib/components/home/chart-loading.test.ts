// Home and the frame around it must paint without the chart library: it is
// fetched only by the activity chart's dynamic import. A chart component
// re-exported from a folder's index drags the library into every page that
// imports anything else from that index, so the graph is walked through them.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const root = resolve(import.meta.dirname, '../../../..');
const CHART_LIBRARIES = ['layerchart', 'd3-scale', 'd3-shape'];

// Static imports and re-exports, type-only ones left out; dynamic import() is not matched.
const STATIC = /^\s*(?:import|export)\s+(?!type\s)(?:[^;'"]*?\s+from\s+)?['"]([^'"]+)['"]/gm;

function resolveLocal(from: string, specifier: string): string | null {
	let base: string;
	if (specifier.startsWith('$lib/')) base = join(root, 'ui/lib', specifier.slice(5));
	else if (specifier.startsWith('$ui/')) base = join(root, 'ui', specifier.slice(4));
	else if (specifier.startsWith('.')) base = resolve(dirname(from), specifier);
	else return null;
	for (const candidate of [base, `${base}.ts`, `${base}.js`, join(base, 'index.ts')]) {
		if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
	}
	throw new Error(`${from}: cannot resolve ${specifier}`);
}

/** Packages reached from `entries` through static imports, with one path to each. */
function staticPackages(entries: string[]): Map<string, string[]> {
	const packages = new Map<string, string[]>();
	const via = new Map<string, string[]>(entries.map((e) => [e, [e]]));
	const queue = [...entries];
	while (queue.length > 0) {
		const file = queue.shift()!;
		if (!/\.(ts|js|svelte)$/.test(file)) continue;
		for (const [, specifier] of readFileSync(file, 'utf8').matchAll(STATIC)) {
			if (specifier.startsWith('$app/') || specifier.startsWith('$env/')) continue;
			const local = resolveLocal(file, specifier);
			const path = via.get(file)!;
			if (local === null) {
				const name = specifier.startsWith('@')
					? specifier.split('/').slice(0, 2).join('/')
					: specifier.split('/')[0];
				if (!packages.has(name)) packages.set(name, [...path, name]);
			} else if (!via.has(local)) {
				via.set(local, [...path, local]);
				queue.push(local);
			}
		}
	}
	return packages;
}

describe('home’s chart loading', () => {
	it('reaches no chart library from the frame or home before the chart asks for it', () => {
		const entries = [
			'ui/routes/+layout.svelte',
			'ui/routes/+layout.ts',
			'ui/routes/(app)/+layout.svelte',
			'ui/routes/(app)/+layout.ts',
			'ui/routes/(app)/+page.svelte',
			'ui/routes/(app)/+page.ts'
		].map((e) => join(root, e));
		const packages = staticPackages(entries.filter((e) => existsSync(e)));
		const reached = CHART_LIBRARIES.filter((p) => packages.has(p)).map((p) =>
			packages
				.get(p)!
				.map((f) => f.replace(`${root}/`, ''))
				.join(' -> ')
		);
		expect(reached).toEqual([]);
		// The walk itself works: the frame's own libraries are found.
		expect(packages.has('bits-ui')).toBe(true);
	});

	it('draws home’s chart without the chart library: only d3’s scales come with it, later', () => {
		const chart = join(root, 'ui/lib/components/home/activity-chart.svelte');
		const lazy = /import\(\s*['"]([^'"]+)['"]\s*\)/.exec(readFileSync(chart, 'utf8'));
		expect(lazy).not.toBeNull();
		const behind = staticPackages([resolveLocal(chart, lazy![1])!]);
		expect(behind.has('d3-scale')).toBe(true);
		expect(behind.get('layerchart')).toBeUndefined();
	});
});
