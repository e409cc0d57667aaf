import { Channel, invoke, Resource } from '$lib/native';

/** Progress of an update download, in the order the shell sends it. */
export type DownloadEvent =
	| { event: 'Started'; data: { contentLength?: number } }
	| { event: 'Progress'; data: { chunkLength: number } }
	| { event: 'Finished'; data?: Record<string, never> };

/** What the shell answers for an update on offer. */
export interface UpdateMetadata {
	rid: number;
	currentVersion: string;
	version: string;
	date: string | null;
	body: string;
	rawJson: Record<string, unknown>;
}

/** An update on offer; its native object lives until `close`. */
export interface AvailableUpdate {
	readonly currentVersion: string;
	readonly version: string;
	readonly date: string | null;
	readonly body: string;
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

	constructor(metadata: UpdateMetadata) {
		super(metadata.rid);
		this.currentVersion = metadata.currentVersion;
		this.version = metadata.version;
		this.date = metadata.date;
		this.body = metadata.body ?? '';
		this.rawJson = metadata.rawJson;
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
