// The scale beside this computer as the whole window shares it: its saved
// settings, one open reader (the shell allows one per device) and the latest
// reading. The header's indicator, the settings page and every "Kantardan al"
// button read this one store.
import { Channel, errorText, invoke, isNative } from '$lib/native';
import {
	grossKg,
	NO_GROSS,
	NOT_CONNECTED,
	NOT_STABLE,
	scaleErrorText,
	type ScaleMessage,
	type ScaleReading,
	type ScaleSettings
} from './reading';

interface OpenScale {
	settings: ScaleSettings;
	channel: Channel<ScaleMessage>;
}

export type ScaleState = 'off' | 'connecting' | 'connected' | 'failed';

export type TakeResult = { kg: number } | { error: string };

/** How long "Kantardan al" waits for a moving scale to settle. */
export const STABLE_WAIT_MS = 5000;

export const NO_READING = 'Kantardan ağırlık gelmiyor.';

export class ScaleStore {
	/** The saved settings; null when this computer has no scale. */
	settings = $state.raw<ScaleSettings | null>(null);
	state = $state<ScaleState>('off');
	/** The latest weight; null before the first one and after 2 s of silence. */
	reading = $state.raw<ScaleReading | null>(null);
	/** Why the scale could not be read, in Turkish. */
	error = $state<string | null>(null);

	#open: OpenScale | null = null;
	#loading: Promise<void> | null = null;
	// eslint-disable-next-line svelte/prefer-svelte-reactivity -- callbacks, not shown state
	#watchers = new Set<() => void>();

	get configured(): boolean {
		return this.settings !== null;
	}

	/** Reads the saved settings and opens the scale; once per window, later calls share it. */
	start(): Promise<void> {
		this.#loading ??= this.#load();
		return this.#loading;
	}

	async #load(): Promise<void> {
		if (!isNative()) return;
		try {
			this.settings = await invoke<ScaleSettings | null>('scale_settings_get');
		} catch (failure) {
			this.state = 'failed';
			this.error = `Kantar ayarları okunamadı: ${errorText(failure)}`;
			return;
		}
		if (this.settings) await this.connect(this.settings);
	}

	/** Opens the scale with `settings` in place of the one open; false (with `error`) when it fails. */
	async connect(settings: ScaleSettings): Promise<boolean> {
		await this.disconnect();
		const open: OpenScale = {
			settings,
			channel: new Channel<ScaleMessage>(
				(message) => this.#receive(open, message),
				() => this.#closed(open)
			)
		};
		this.#open = open;
		this.state = 'connecting';
		this.error = null;
		try {
			// A reader this window left open before a reload would refuse the new one.
			await invoke('scale_close', { device: settings.device });
			await invoke('scale_open', { ...settings, onReading: open.channel });
			if (this.#open === open && this.state === 'connecting') this.state = 'connected';
			return this.#open === open && this.state === 'connected';
		} catch (failure) {
			if (this.#open === open) {
				this.#open = null;
				this.state = 'failed';
				this.error = scaleErrorText(errorText(failure), settings.device);
				this.#notify();
			}
			return false;
		}
	}

	/** Closes the open scale, if any. */
	async disconnect(): Promise<void> {
		const open = this.#open;
		this.#open = null;
		this.reading = null;
		this.state = 'off';
		this.#notify();
		if (open) await invoke('scale_close', { device: open.settings.device }).catch(() => {});
	}

	/** After trying other settings: back to the saved scale, or none. */
	async restore(): Promise<void> {
		const saved = this.settings;
		const open = this.#open?.settings ?? null;
		if (JSON.stringify(open) === JSON.stringify(saved) && this.state !== 'failed') return;
		if (saved) await this.connect(saved);
		else await this.disconnect();
	}

	/** Saves this computer's scale (null: none) and opens it. Rejects with the shell's text. */
	async save(settings: ScaleSettings | null): Promise<void> {
		await invoke('scale_settings_set', { settings });
		this.settings = settings;
		if (settings) await this.connect(settings);
		else await this.disconnect();
	}

	/**
	 * The gross weight to put in a field: the current stable reading, or the
	 * first stable one within `waitMs` while the scale is moving.
	 */
	async take(waitMs = STABLE_WAIT_MS): Promise<TakeResult> {
		if (this.state !== 'connected' && this.state !== 'connecting') return { error: NOT_CONNECTED };
		const reading = await this.#stable(waitMs);
		if (!reading) {
			if (this.state !== 'connected') return { error: NOT_CONNECTED };
			return { error: this.reading ? NOT_STABLE : NO_READING };
		}
		const kg = grossKg(reading);
		return kg === null ? { error: NO_GROSS } : { kg };
	}

	#stable(waitMs: number): Promise<ScaleReading | null> {
		if (this.reading?.stable) return Promise.resolve(this.reading);
		return new Promise((resolve) => {
			const done = (reading: ScaleReading | null) => {
				clearTimeout(timer);
				this.#watchers.delete(watch);
				resolve(reading);
			};
			const watch = () => {
				if (this.reading?.stable) done(this.reading);
				else if (this.state === 'off' || this.state === 'failed') done(null);
			};
			const timer = setTimeout(() => done(null), waitMs);
			this.#watchers.add(watch);
		});
	}

	#receive(open: OpenScale, message: ScaleMessage): void {
		if (this.#open !== open) return;
		if (message.event === 'Reading') {
			this.reading = message.data;
			this.state = 'connected';
		} else if (message.event === 'Silent') {
			this.reading = null;
		} else {
			this.#open = null;
			this.reading = null;
			this.state = 'failed';
			this.error = scaleErrorText(message.data.message, open.settings.device);
		}
		this.#notify();
	}

	#closed(open: OpenScale): void {
		// Closed by the shell without a word; a failed opening says why itself.
		if (this.#open !== open || this.state === 'connecting') return;
		this.#open = null;
		this.reading = null;
		this.state = 'failed';
		this.error = NOT_CONNECTED;
		this.#notify();
	}

	#notify(): void {
		for (const watch of [...this.#watchers]) watch();
	}
}

/** The window's scale. */
export const scale = new ScaleStore();
