// Runs an export job in a worker and hands back the file's bytes.

import { runExportJob, type ExportReport, type ExportRequest } from './export-job';
import type { SheetData } from './sheet-data';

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

	postMessage(request: ExportRequest): void {
		void runExportJob(structuredClone(request), (report) =>
			setTimeout(() => {
				if (!this.#stopped) this.onmessage?.({ data: report } as MessageEvent<ExportReport>);
			})
		);
	}

	terminate(): void {
		this.#stopped = true;
	}
}

export interface WorkerRun {
	/** Told the rows written so far and their number. */
	onProgress?: (written: number, total: number) => void;
	/** Aborting stops the worker; the run then rejects with ExportCancelled. */
	signal?: AbortSignal;
	start?: () => JobWorker;
}

/** The sheet's file bytes, written in a worker that ends with the run. */
export function writeInWorker(
	sheet: SheetData,
	{ onProgress, signal, start = startWorker }: WorkerRun = {}
): Promise<ArrayBuffer> {
	return new Promise((resolve, reject) => {
		if (signal?.aborted) {
			reject(new ExportCancelled());
			return;
		}
		const worker = start();
		const end = () => {
			worker.terminate();
			signal?.removeEventListener('abort', cancel);
		};
		const cancel = () => {
			end();
			reject(new ExportCancelled());
		};
		signal?.addEventListener('abort', cancel, { once: true });
		worker.onmessage = ({ data: report }) => {
			if (report.kind === 'progress') {
				onProgress?.(report.written, report.total);
				return;
			}
			end();
			if (report.kind === 'done') resolve(report.bytes);
			else reject(new Error(report.message));
		};
		worker.onerror = (event) => {
			end();
			reject(new Error(event.message || 'export worker failed'));
		};
		worker.postMessage({ sheet });
	});
}
