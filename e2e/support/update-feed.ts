// Releases signed into the local stack's update feed with the local key, as
// `make publish-update` does, for the updater's tests.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

const root = join(import.meta.dirname, '..', '..');

export const signTool =
	process.env.LEDGORA_SIGN_UPDATE_BIN ?? join(root, 'out', 'tools', 'sign_update', 'sign_update');
export const secretKey = join(root, '.local', 'updates', 'minisign.key');

/** Signs `archive` as release `version` into the feed of the stack whose data folder is `data`. */
export function publishRelease(
	data: string,
	{ version, notes, archive }: { version: string; notes: string; archive: string }
): void {
	for (const path of [signTool, secretKey])
		if (!existsSync(path)) throw new Error(`missing ${path}: run scripts/setup and build`);
	const signed = spawnSync(
		signTool,
		[
			'publish',
			'--secret-key',
			secretKey,
			'--version',
			version,
			'--notes',
			notes,
			'--base-url',
			'https://127.0.0.1:8783/desktop',
			'--feed',
			join(data, 'updates'),
			archive
		],
		{ encoding: 'utf8' }
	);
	if (signed.status !== 0) throw new Error(`sign_update publish ${version}: ${signed.stderr}`);
}
