import { Channel, invoke, Resource } from '$lib/native';

/** Progress of an update download, in the order the shell sends it. */
export type DownloadEvent =
	| { event: 'Started'; data: { contentLength?: number } }
	| { event: 'Progress'; data: { chunkLength: number } }
	| { event: 'Finished'; data?: Record<string, never> };

/**
 * How the running program was installed: only a user-local install is
 * updated by the program; a package-managed one by the system's package
 * manager; a run from a build folder not at all.
 */
export type InstallKind = 'user-local' | 'package-manager' | 'not-installed';

/** What the shell answers for an update on offer. */
export interface UpdateMetadata {
	rid: number;
	currentVersion: string;
	version: string;
	date: string | null;
	body: string;
	rawJson: Record<string, unknown>;
	installKind: InstallKind;
}

/** An update on offer; its native object lives until `close`. */
export interface AvailableUpdate {
	readonly currentVersion: string;
	readonly version: string;
	readonly date: string | null;
	readonly body: string;
	readonly installKind: InstallKind;
	/** Downloads, verifies and installs; rejects with the shell's error text. */
	downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void>;
	close(): Promise<void>;
}

class NativeUpdate extends Resource implements AvailableUpdate {
	readonly currentVersion: string;
	readonly version: string;
	readonly date: string | null;
	readonly body: string;
	readonly rawJson: Record<string, unknown>;
	readonly installKind: InstallKind;

	constructor(metadata: UpdateMetadata) {
		super(metadata.rid);
		this.currentVersion = metadata.currentVersion;
		this.version = metadata.version;
		this.date = metadata.date;
		this.body = metadata.body ?? '';
		this.rawJson = metadata.rawJson;
		this.installKind = metadata.installKind;
	}

	async downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void> {
		const channel = new Channel<DownloadEvent>(onEvent);
		await invoke('updater_download_and_install', { rid: this.rid, onEvent: channel });
	}
}

/** Asks the shell's updater for a newer version; null when there is none. */
export async function checkForUpdate(): Promise<AvailableUpdate | null> {
	const metadata = await invoke<UpdateMetadata | null>('updater_check');
	return metadata ? new NativeUpdate(metadata) : null;
}
