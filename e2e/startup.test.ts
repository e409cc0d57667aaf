// Start-up failures end the process with status 101 and one line on stderr.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { it } from 'node:test';
import { desktopBin } from './support/app.ts';

it('ends with status 101 and says why when the application cannot be built', () => {
	const env = { ...process.env };
	delete env.DISPLAY;
	delete env.WAYLAND_DISPLAY;
	const run = spawnSync(desktopBin, [], { env, encoding: 'utf8', timeout: 30_000 });
	assert.equal(run.status, 101);
	assert.match(run.stderr, /^error while building the application: cannot open the display$/m);
});
