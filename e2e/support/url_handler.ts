// Registers a stand-in for the system browser and mail program in the test
// session's XDG folders (scripts/test-env makes them fresh): it records every
// URL it is asked to open. Install it before the program starts.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export interface UrlHandler {
	/** URLs opened since it was installed, oldest first. */
	opened(): string[];
}

export function installUrlHandler(schemes: string[]): UrlHandler {
	const data = process.env.XDG_DATA_HOME;
	const config = process.env.XDG_CONFIG_HOME;
	if (!data || !config || process.env.LEDGORA_IN_TEST_ENV !== '1') {
		throw new Error('run inside scripts/test-env: it needs a throw-away XDG session');
	}
	const apps = join(data, 'applications');
	mkdirSync(apps, { recursive: true });
	mkdirSync(config, { recursive: true });
	const log = join(data, 'opened-urls.txt');
	// Each installation starts a new record: earlier test files share this session.
	writeFileSync(log, '');
	const script = join(data, 'record-url.sh');
	writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
	chmodSync(script, 0o755);
	const types = schemes.map((s) => `x-scheme-handler/${s}`);
	writeFileSync(
		join(apps, 'ledgora-test-url-handler.desktop'),
		[
			'[Desktop Entry]',
			'Type=Application',
			'Name=Ledgora test URL handler',
			`Exec=${script} %u`,
			`MimeType=${types.join(';')};`,
			'NoDisplay=true',
			''
		].join('\n')
	);
	writeFileSync(
		join(config, 'mimeapps.list'),
		[
			'[Default Applications]',
			...types.map((t) => `${t}=ledgora-test-url-handler.desktop`),
			''
		].join('\n')
	);
	return {
		opened: () => (existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean) : [])
	};
}
