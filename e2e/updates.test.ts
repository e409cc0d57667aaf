// Updates through the real program: a local feed offering 0.3.0, signed with
// the local key, served over TLS by the local stack's update listener. The
// program runs from a copy in a throw-away user-local program folder, which
// the last test really replaces and restarts.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
	appendFileSync,
	copyFileSync,
	existsSync,
	mkdirSync,
	mkdtempSync,
	readFileSync,
	readdirSync,
	readlinkSync,
	rmSync,
	symlinkSync,
	writeFileSync
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { startStack, type Stack } from './support/session-stack.ts';
import { publishRelease } from './support/update-feed.ts';

const root = join(import.meta.dirname, '..');
const builtProgram = process.env.LEDGORA_DESKTOP_BIN ?? join(root, 'out', 'src', 'ledgora_desktop');
// The installation under test, laid out as a user-local install
// (<prefix>/lib/ledgora/): support/app.ts starts $LEDGORA_DESKTOP_BIN.
const installDir = mkdtempSync(join(tmpdir(), 'ledgora-installed-'));
const installed = join(installDir, 'lib', 'ledgora', 'ledgora_desktop');
mkdirSync(dirname(installed), { recursive: true });
if (existsSync(builtProgram)) copyFileSync(builtProgram, installed);
process.env.LEDGORA_DESKTOP_BIN = installed;
const { APP_ORIGIN, startApp } = await import('./support/app.ts');
type RunningApp = Awaited<ReturnType<typeof startApp>>;
let stack: Stack | undefined;
let app: RunningApp | null = null;
let browser: WebdriverIO.Browser;

/**
 * Publishes a release into the feed as a release would be: a user-local
 * archive whose program is the built one with a marker appended (an ELF
 * file runs with trailing bytes), so the installed file can be told apart.
 * Returns the released program's hash.
 */
function publish(version: string, notes: string): string {
	const dir = mkdtempSync(join(tmpdir(), 'ledgora-release-'));
	try {
		const top = `ledgora-${version}-linux-x86_64`;
		const program = join(dir, top, 'lib', 'ledgora', 'ledgora_desktop');
		mkdirSync(dirname(program), { recursive: true });
		mkdirSync(join(dir, top, 'bin'));
		symlinkSync('../lib/ledgora/ledgora_desktop', join(dir, top, 'bin', 'ledgora'));
		copyFileSync(builtProgram, program);
		appendFileSync(program, `\nledgora e2e release ${version}\n`);
		const archive = join(dir, `${top}.tar.gz`);
		const packed = spawnSync('tar', ['-czf', archive, '-C', dir, top], { encoding: 'utf8' });
		assert.equal(packed.status, 0, packed.stderr);
		publishRelease(stack!.data, { version, notes, archive });
		return sha256(program);
	} finally {
		rmSync(dir, { recursive: true, force: true });
	}
}

function sha256(path: string): string {
	return createHash('sha256').update(readFileSync(path)).digest('hex');
}

const dialog = () => browser.$('[role="alertdialog"]');
const button = (text: string) => dialog().$(`button=${text}`);

before(async () => {
	if (!existsSync(builtProgram)) throw new Error(`missing ${builtProgram}: build it`);
	stack = await startStack([], { seed: false });
	publish('0.3.0', 'Yeni raporlar\nDaha hızlı açılış');
	app = await startApp();
	browser = app.browser;
});

after(async () => {
	await app?.stop();
	await stack?.dispose();
	rmSync(installDir, { recursive: true, force: true });
});

describe('update dialog', () => {
	it('offers 0.3.0 at start with its notes, and "Sonra" closes it', async () => {
		await dialog().waitForDisplayed({ timeout: 30_000 });
		assert.equal(
			await dialog().$('[data-slot="alert-dialog-title"]').getText(),
			'Ledgora 0.3.0 hazır'
		);
		const text = await dialog().getText();
		assert.match(
			text,
			/Şu an 0\.2\.0 sürümünü kullanıyorsunuz\. Güncelleme bir dakikadan kısa sürer; bitince uygulama yeniden açılır\./
		);
		assert.match(text, /Yeni raporlar\nDaha hızlı açılış/);
		assert.equal(await button('Şimdi güncelle').isEnabled(), true);

		await button('Sonra').click();
		await dialog().waitForExist({ reverse: true, timeout: 10_000 });
	});

	it('refuses an archive that is not the signed one, leaving the program as it was', async () => {
		// Replace the published archive behind the manifest's back.
		const feed = join(stack!.data, 'updates');
		const archive = readdirSync(feed).find((f) => f.endsWith('.tar.gz'));
		assert.ok(archive);
		writeFileSync(join(feed, archive), 'not the signed archive');
		const before = sha256(installed);

		// The put-off version lives only as long as the page: a reload offers it again.
		await browser.url(`${APP_ORIGIN}/`);
		await dialog().waitForDisplayed({ timeout: 30_000 });
		await button('Şimdi güncelle').click();
		await dialog().$('p.text-destructive').waitForDisplayed({ timeout: 30_000 });
		assert.equal(
			await dialog().$('p.text-destructive').getText(),
			'Güncelleme indirilemedi. İnternet bağlantınızı kontrol edip tekrar deneyin.'
		);
		assert.equal(await button('Tekrar dene').isEnabled(), true);
		assert.equal(sha256(installed), before);
	});

	it('installs a signed release over the program and starts the new file', async () => {
		const released = publish('0.3.0', 'Yeni raporlar');
		const pid = programPid();
		assert.ok(pid, 'the program is not running');

		await browser.url(`${APP_ORIGIN}/`);
		await dialog().waitForDisplayed({ timeout: 30_000 });
		// The session may break mid-click: the process is replaced.
		await button('Şimdi güncelle')
			.click()
			.catch(() => {});

		// Installed: the file at the program's path is the released one...
		const deadline = Date.now() + 60_000;
		while (sha256(installed) !== released && Date.now() < deadline)
			await new Promise((r) => setTimeout(r, 200));
		assert.equal(sha256(installed), released);
		// ...and the same process now runs it (not the old, deleted image).
		const runsNewFile = () => {
			try {
				return readlinkSync(`/proc/${pid}/exe`) === installed;
			} catch {
				return false;
			}
		};
		while (!runsNewFile() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 200));
		assert.ok(runsNewFile(), `the program runs ${readlinkSync(`/proc/${pid}/exe`)}`);
	});
});

/** The program under test: the process whose executable is the installed copy. */
function programPid(): number | undefined {
	for (const entry of readdirSync('/proc')) {
		if (!/^\d+$/.test(entry)) continue;
		try {
			if (readlinkSync(`/proc/${entry}/exe`) === installed) return Number(entry);
		} catch {
			// ended meanwhile, or not ours
		}
	}
	return undefined;
}
