// The Debian package as a station's staff get it: made from this build,
// checked with the desktop and Debian tools, installed with apt-get, started
// through its menu entry, and removed again without a trace but the user's
// data. Installing needs root; the machine is left as it was found.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import {
	copyFileSync,
	existsSync,
	lstatSync,
	mkdirSync,
	mkdtempSync,
	readFileSync,
	readdirSync,
	rmSync,
	symlinkSync
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startStack } from './support/session-stack.ts';
import { publishRelease } from './support/update-feed.ts';

const root = join(import.meta.dirname, '..');
const appId = 'tr.com.ledgora.desktop';
const title = 'Ledgora';

function run(cmd: string, args: string[], timeout = 120_000): string {
	return execFileSync(cmd, args, { encoding: 'utf8', timeout, stdio: ['ignore', 'pipe', 'pipe'] });
}

function installed(): boolean {
	const q = spawnSync('dpkg-query', ['-W', '-f=${Status}', 'ledgora'], { encoding: 'utf8' });
	return q.status === 0 && q.stdout.includes('ok installed');
}

/** Every file (not folder) under dir, relative to it. */
function filesUnder(dir: string, prefix = ''): string[] {
	if (!existsSync(dir)) return [];
	return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
		entry.isDirectory()
			? filesUnder(join(dir, entry.name), join(prefix, entry.name))
			: [join(prefix, entry.name)]
	);
}

/** The user's files under home; caches are not data, and a renderer that is still ending may add to them. */
function userFiles(home: string): string[] {
	return filesUnder(home).filter((path) => !path.startsWith('.cache/'));
}

/**
 * The program's window. xdotool fails with BadWindow when a window it looks at
 * goes away meanwhile (the update check's program closing): look again.
 */
function findWindow(): string {
	for (let attempt = 1; ; attempt++) {
		try {
			return run('xdotool', ['search', '--sync', '--onlyvisible', '--name', `^${title}$`], 60_000)
				.trim()
				.split('\n')[0];
		} catch (error) {
			if (attempt === 3 || !String(error).includes('BadWindow')) throw error;
		}
	}
}

/** The Exec line of a desktop entry as argv, without field codes (%U, %f...). */
function execArgv(entry: string): string[] {
	const line = readFileSync(entry, 'utf8')
		.split('\n')
		.find((l) => l.startsWith('Exec='));
	assert.ok(line, `${entry} has an Exec line`);
	return line
		.slice('Exec='.length)
		.split(/\s+/)
		.filter((word) => word !== '' && !/^%[a-zA-Z]$/.test(word));
}

let work = '';
let deb = '';

/**
 * What the installed program says when the feed offers a newer release: the
 * program runs under WebDriver against an empty local stack whose feed holds
 * a release the program must not download.
 */
async function updateOffer(program: string): Promise<{ text: string; buttons: string[] }> {
	const stack = await startStack([], { seed: false });
	try {
		// A release as `make package` lays it out, which a package-managed install never downloads.
		const top = 'ledgora-99.0.0-linux-x86_64';
		mkdirSync(join(work, top, 'lib', 'ledgora'), { recursive: true });
		mkdirSync(join(work, top, 'bin'));
		copyFileSync(
			join(root, 'out', 'src', 'ledgora_desktop'),
			join(work, top, 'lib', 'ledgora', 'ledgora_desktop')
		);
		symlinkSync('../lib/ledgora/ledgora_desktop', join(work, top, 'bin', 'ledgora'));
		const archive = join(work, `${top}.tar.gz`);
		run('tar', ['-czf', archive, '-C', work, top]);
		publishRelease(stack.data, { version: '99.0.0', notes: 'Yeni raporlar', archive });
		process.env.LEDGORA_DESKTOP_BIN = program;
		const { startApp } = await import('./support/app.ts');
		const app = await startApp();
		try {
			const dialog = app.browser.$('[role="alertdialog"]');
			await dialog.waitForDisplayed({ timeout: 60_000 });
			const buttons = await dialog.$$('button').map((b) => b.getText());
			return { text: (await dialog.getText()).replace(/\s+/g, ' '), buttons };
		} finally {
			await app.stop();
		}
	} finally {
		await stack.dispose();
	}
}

before(() => {
	work = mkdtempSync(join(tmpdir(), 'ledgora-package-'));
	run('cpack', ['-G', 'DEB', '-B', work, '--config', join(root, 'out', 'CPackConfig.cmake')]);
	const name = readdirSync(work).find((f) => /^ledgora_[^_]+_amd64\.deb$/.test(f));
	assert.ok(name, `a ledgora_<version>_amd64.deb in ${readdirSync(work).join(', ')}`);
	deb = join(work, name);
});

after(() => rmSync(work, { recursive: true, force: true }));

describe('the Debian package', () => {
	it('holds the program, its menu entry, icons and metainfo, and nothing of the build machine', () => {
		const listing = run('dpkg-deb', ['--contents', deb]);
		for (const path of [
			'./usr/lib/ledgora/ledgora_desktop',
			'./usr/bin/ledgora -> ../lib/ledgora/ledgora_desktop',
			`./usr/share/applications/${appId}.desktop`,
			`./usr/share/metainfo/${appId}.metainfo.xml`,
			`./usr/share/icons/hicolor/scalable/apps/${appId}.svg`,
			...[16, 22, 24, 32, 48, 64, 128, 256, 512].map(
				(n) => `./usr/share/icons/hicolor/${n}x${n}/apps/${appId}.png`
			),
			'./usr/share/doc/ledgora/copyright'
		]) {
			assert.ok(listing.includes(path), `the package holds ${path}`);
		}

		// Depends are computed from what the program links.
		const depends = run('dpkg-deb', ['--field', deb, 'Depends']);
		for (const lib of [
			'libwebkit2gtk-4.1-0',
			'libgtk-3-0',
			'libsecret-1-0',
			'libcurl4',
			'libsodium23',
			'libc6'
		]) {
			assert.match(depends, new RegExp(`(^|, )${lib.replace(/[.+]/g, '\\$&')}( |,|$)`), depends);
		}

		const tree = join(work, 'tree');
		run('dpkg-deb', ['--extract', deb, tree]);
		run('desktop-file-validate', [join(tree, 'usr/share/applications', `${appId}.desktop`)]);
		run('appstreamcli', [
			'validate',
			'--no-net',
			join(tree, 'usr/share/metainfo', `${appId}.metainfo.xml`)
		]);
		const entry = readFileSync(join(tree, 'usr/share/applications', `${appId}.desktop`), 'utf8');
		assert.match(entry, /^Categories=Office;Finance;$/m);
		assert.match(entry, new RegExp(`^StartupWMClass=${appId.replace(/\./g, '\\.')}$`, 'm'));
		assert.match(entry, /^GenericName\[tr\]=Fındık Alım Defteri$/m);
		const metainfo = readFileSync(
			join(tree, 'usr/share/metainfo', `${appId}.metainfo.xml`),
			'utf8'
		);
		assert.match(metainfo, /<summary xml:lang="tr">[^<]+<\/summary>/);
		assert.match(metainfo, /<image type="source">https:\/\/[^<]+\.png<\/image>/);

		// The program carries what it needs instead of reading the checkout.
		const strings = run('strings', ['-n', '8', join(tree, 'usr/lib/ledgora/ledgora_desktop')]);
		assert.ok(!strings.includes(root), `the program names no path under ${root}`);

		const lintian = spawnSync('lintian', ['--tag-display-limit', '0', deb], {
			encoding: 'utf8',
			timeout: 300_000
		});
		const errors = lintian.stdout.split('\n').filter((l) => l.startsWith('E: '));
		assert.deepEqual(errors, [], lintian.stdout);
	});

	const canInstall = process.getuid?.() === 0 && !installed();
	it(
		'installs with apt-get, starts from its menu entry as one window with its icon, and uninstalls cleanly',
		{ skip: canInstall ? false : 'needs root and a machine without ledgora installed' },
		async () => {
			const apt = ['-y', '-qq', '-o', 'DPkg::Lock::Timeout=120', '--no-install-recommends'];
			let app: ChildProcess | undefined;
			let packaged: string[];
			const home = process.env.HOME ?? '';
			let userData: string[];
			try {
				run('apt-get', ['install', ...apt, deb], 300_000);
				assert.ok(installed());
				packaged = run('dpkg', ['--listfiles', 'ledgora'])
					.split('\n')
					.filter((p) => p !== '' && existsSync(p) && !lstatSync(p).isDirectory());

				// Updates come through the package manager: the program says so and offers no download.
				const offer = await updateOffer('/usr/lib/ledgora/ledgora_desktop');
				assert.match(offer.text, /Ledgora 99\.0\.0 hazır/);
				assert.match(offer.text, /Bu kurulum sistemin paket yöneticisiyle güncellenir/);
				assert.deepEqual(offer.buttons, ['Tamam']);

				const entry = `/usr/share/applications/${appId}.desktop`;
				const argv = execArgv(entry);
				assert.deepEqual(argv, ['ledgora']);
				app = spawn(argv[0], argv.slice(1), { stdio: 'ignore' });
				const window = findWindow();

				assert.match(
					run('xprop', ['-id', window, 'WM_CLASS']),
					new RegExp(`"${appId.replace(/\./g, '\\.')}"`)
				);
				const icons = JSON.parse(
					run('/usr/bin/python3', [join(import.meta.dirname, 'support', 'window_icons.py'), window])
				);
				assert.deepEqual(
					icons,
					[16, 32, 48, 64, 128, 256].map((n) => [n, n])
				);

				// A second start from the menu brings the first window forward and ends.
				const report = JSON.parse(
					run('/usr/bin/python3', [
						join(import.meta.dirname, 'support', 'second_start.py'),
						title,
						...argv
					])
				);
				assert.deepEqual(report, { status: 0, windows: 1, above: true, focused: true });
				assert.equal(app.exitCode, null, 'the first program still runs');
			} finally {
				if (app && app.exitCode === null) {
					const ended = new Promise((resolve) => app!.once('exit', resolve));
					app.kill('SIGTERM');
					await ended;
				}
				userData = userFiles(home);
				if (installed()) run('apt-get', ['purge', ...apt, 'ledgora'], 300_000);
			}
			assert.ok(!installed(), 'the package is gone');
			assert.deepEqual(
				packaged.filter((p) => existsSync(p)),
				[],
				'no file of the package is left'
			);
			assert.deepEqual(userFiles(home), userData, "the user's data stays");
			assert.ok(!existsSync('/usr/lib/ledgora'), 'the program folder is gone');
		}
	);
});
