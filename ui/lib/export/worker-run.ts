// Runs an export job in a worker and hands back the file's bytes.

import type { CellValue } from './columns';
import { exportReceiver, type ExportReport, type ExportRequest } from './export-job';
import type { SheetHead } from './sheet-data';

/** An export the user cancelled: nothing is saved and nothing needs saying. */
export class ExportCancelled extends Error {
	constructor() {
		super('Dışa aktarma iptal edildi.');
		this.name = 'ExportCancelled';
	}
}

/** The part of a Worker an export job uses. */
export interface JobWorker {
	postMessage(message: ExportRequest): void;
	terminate(): void;
	onmessage: ((event: MessageEvent<ExportReport>) => void) | null;
	onerror: ((event: ErrorEvent) => void) | null;
}

export function startWorker(): JobWorker {
	if (typeof Worker === 'undefined') return new SameThreadWorker();
	return new Worker(new URL('./export.worker.ts', import.meta.url), {
		type: 'module',
		name: 'export'
	}) as unknown as JobWorker;
}

/**
 * The same job on this thread, where there are no workers (the tests under
 * Node). Reports arrive as messages would: later, and not after terminate().
 */
export class SameThreadWorker implements JobWorker {
	onmessage: JobWorker['onmessage'] = null;
	onerror: JobWorker['onerror'] = null;
	#stopped = false;
	#receive = exportReceiver((report) =>
		setTimeout(() => {
			if (!this.#stopped) this.onmessage?.({ data: report } as MessageEvent<ExportReport>);
		})
	);

	postMessage(request: ExportRequest): void {
		this.#receive(structuredClone(request));
	}

	terminate(): void {
		this.#stopped = true;
	}
}

/** A sheet to write: its head, and its rows' cells in chunks as they are worked out. */
export interface SheetSource {
	head: SheetHead;
	total: number;
	chunks: Iterable<CellValue[][]>;
}

/** Lets the window's pending work (input, painting, progress) run between two chunks. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve));

export interface WorkerRun {
	/** Told the rows written so far and their number. */
	onProgress?: (written: number, total: number) => void;
	/** Aborting stops the worker; the run then rejects with ExportCancelled. */
	signal?: AbortSignal;
	start?: () => JobWorker;
}

/**
 * The sheet's file bytes, written in a worker that ends with the run. The
 * rows go over a chunk at a time, each chunk's cells worked out just before,
 * so that the window's thread is never held for long.
 */
export function writeInWorker(
	{ head, total, chunks }: SheetSource,
	{ onProgress, signal, start = startWorker }: WorkerRun = {}
): Promise<ArrayBuffer> {
	return new Promise((resolve, reject) => {
		if (signal?.aborted) {
			reject(new ExportCancelled());
			return;
		}
		const worker = start();
		let ended = false;
		const end = () => {
			ended = true;
			worker.terminate();
			signal?.removeEventListener('abort', cancel);
		};
		const fail = (error: unknown) => {
			if (ended) return;
			end();
			reject(error);
		};
		const cancel = () => fail(new ExportCancelled());
		signal?.addEventListener('abort', cancel, { once: true });
		worker.onmessage = ({ data: report }) => {
			if (ended) return;
			if (report.kind === 'progress') {
				onProgress?.(report.written, report.total);
				return;
			}
			if (report.kind === 'failed') {
				fail(new Error(report.message));
				return;
			}
			end();
			resolve(report.bytes);
		};
		worker.onerror = (event) => fail(new Error(event.message || 'export worker failed'));

		const send = async () => {
			worker.postMessage({ kind: 'head', head, total });
			for (const rows of chunks) {
				await nextTask();
				if (ended) return;
				worker.postMessage({ kind: 'rows', rows });
			}
		};
		send().catch(fail);
	});
}
