import type { AvailableUpdate, DownloadEvent } from './updater';

/** How often the running program looks for an update: 6 hours. */
export const CHECK_INTERVAL_MS = 21_600_000;

export const INSTALL_ERROR_MESSAGE =
	'Güncelleme indirilemedi. İnternet bağlantınızı kontrol edip tekrar deneyin.';

/** What the update dialog needs from the shell. */
export interface UpdatePort {
	check(): Promise<AvailableUpdate | null>;
	/** Ends the program and starts it again; settles only when that failed. */
	relaunch(): Promise<void>;
}

/**
 * The update dialog's state: checks, the offered update, the install with its
 * progress, and the versions the user put off during this run (memory only).
 */
export class UpdateState {
	update = $state.raw<AvailableUpdate | null>(null);
	open = $state(false);
	installing = $state(false);
	error = $state<string | null>(null);
	total = $state(0);
	downloaded = $state(0);
	readonly percent = $derived(
		this.total === 0 ? 0 : Math.min(100, Math.round((this.downloaded / this.total) * 100))
	);

	#port: UpdatePort;
	// Read only when a check answers, never rendered.
	// eslint-disable-next-line svelte/prefer-svelte-reactivity
	#dismissed = new Set<string>();
	#checking = false;

	constructor(port: UpdatePort) {
		this.#port = port;
	}

	/** Whether the user put this version off during this run. */
	isDismissed(version: string): boolean {
		return this.#dismissed.has(version);
	}

	/** Checks now and then every 6 hours; returns the function that stops it. */
	start(): () => void {
		void this.check();
		const timer = setInterval(() => void this.check(), CHECK_INTERVAL_MS);
		return () => clearInterval(timer);
	}

	/** Looks for an update and offers it; a failure only reaches the console. */
	async check(): Promise<void> {
		if (this.#busy() || this.#checking) return;
		this.#checking = true;
		let found: AvailableUpdate | null;
		try {
			found = await this.#port.check();
		} catch (error) {
			console.warn('Update check failed', error);
			return;
		} finally {
			this.#checking = false;
		}
		if (!found) return;
		if (this.#dismissed.has(found.version) || this.#busy()) {
			// Not offered: its native object is of no use.
			void release(found);
			return;
		}
		const previous = this.update;
		if (previous) void release(previous);
		this.update = found;
		this.error = null;
		this.open = true;
	}

	/** Whether the program can install the offered update itself. */
	get installable(): boolean {
		return this.update?.installKind === 'user-local';
	}

	/** The main button: download, install, restart; a failure keeps the dialog open. */
	async install(): Promise<void> {
		const update = this.update;
		// What could not be installed is never downloaded.
		if (!update || this.installing || !this.installable) return;
		this.open = true;
		this.installing = true;
		this.error = null;
		this.total = 0;
		this.downloaded = 0;
		try {
			await update.downloadAndInstall((message) => this.#progress(message));
			await this.#port.relaunch();
		} catch (error) {
			console.warn('Update failed', error);
			this.error = INSTALL_ERROR_MESSAGE;
			this.installing = false;
		}
	}

	/** "Sonra": this version is not offered again during this run. */
	dismiss(): void {
		if (this.installing) return;
		if (this.update) this.#dismissed.add(this.update.version);
		this.open = false;
	}

	/** Escape or another way of closing; ignored while installing. */
	requestClose(): void {
		if (!this.installing) this.open = false;
	}

	#busy(): boolean {
		return this.open || this.installing;
	}

	#progress(message: DownloadEvent): void {
		if (message.event === 'Started') this.total = message.data.contentLength ?? 0;
		else if (message.event === 'Progress') this.downloaded += message.data.chunkLength;
	}
}

async function release(update: AvailableUpdate): Promise<void> {
	try {
		await update.close();
	} catch {
		// Already gone (a reload released it); nothing else holds it.
	}
}
