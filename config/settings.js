// Reads config/<profile>.env: KEY=VALUE lines, '#' comments, no quoting.
// The same file feeds CMake (cmake/Settings.cmake), so keep the format simple.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = join(dirname(fileURLToPath(import.meta.url)), '..');

/** @param {string} text */
export function parseSettings(text) {
	/** @type {Record<string, string>} */
	const values = {};
	for (const raw of text.split('\n')) {
		const line = raw.trim();
		if (!line || line.startsWith('#')) continue;
		const eq = line.indexOf('=');
		if (eq <= 0) throw new Error(`bad settings line: ${line}`);
		values[line.slice(0, eq).trim()] = line.slice(eq + 1).trim();
	}
	return values;
}

/** Settings of a profile, and the subset the UI sees as import.meta.env.LEDGORA_*. */
export function readSettings(profile = 'local') {
	const all = parseSettings(readFileSync(join(repoRoot, 'config', `${profile}.env`), 'utf8'));
	const uiKeys = [
		'APP_VERSION',
		'PRODUCT_NAME',
		'API_BASE_URL',
		'WEB_APP_URL',
		'CLERK_PUBLISHABLE_KEY'
	];
	/** @type {Record<string, string>} */
	const ui = {};
	for (const key of uiKeys) ui[`LEDGORA_${key}`] = all[key] ?? '';
	return { all, ui };
}
