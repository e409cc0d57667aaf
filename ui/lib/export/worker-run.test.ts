import { describe, expect, it } from 'vitest';
import { cellChunks, sheetHead } from './sheet-data';
import { PROGRESS_EVERY } from './workbook';
import {
	ExportCancelled,
	SameThreadWorker,
	writeInWorker,
	type JobWorker,
	type SheetSource
} from './worker-run';

const KILO = [{ header: 'Kilo', value: (n: number) => n, format: 'kilograms' as const }];

/** A sheet of `rows` rows, sent `per` rows a message. */
const sheet = (rows: number, per = 100): SheetSource => {
	const records = Array.from({ length: rows }, (_, i) => i);
	return {
		head: sheetHead({ sheetName: 'İşlemler', columns: KILO }),
		total: rows,
		chunks: cellChunks(records, KILO, per)
	};
};

/** Keeps the workers the run starts, to see whether they were stopped. */
function recordingStart() {
	const started: { worker: SameThreadWorker; stopped: boolean }[] = [];
	const start = (): JobWorker => {
		const worker = new SameThreadWorker();
		const entry = { worker, stopped: false };
		const terminate = worker.terminate.bind(worker);
		worker.terminate = () => {
			entry.stopped = true;
			terminate();
		};
		started.push(entry);
		return worker;
	};
	return { started, start };
}

describe('writing a sheet in a worker', () => {
	it('passes the progress on, resolves with the file and stops the worker', async () => {
		const { started, start } = recordingStart();
		const seen: [number, number][] = [];
		const bytes = await writeInWorker(sheet(PROGRESS_EVERY + 1), {
			onProgress: (written, total) => seen.push([written, total]),
			start
		});
		expect(new Uint8Array(bytes, 0, 2)).toEqual(new Uint8Array([0x50, 0x4b]));
		expect(seen).toEqual([
			[PROGRESS_EVERY, PROGRESS_EVERY + 1],
			[PROGRESS_EVERY + 1, PROGRESS_EVERY + 1]
		]);
		expect(started).toHaveLength(1);
		expect(started[0].stopped).toBe(true);
	});

	it('stops the worker and rejects as cancelled when aborted midway', async () => {
		const { started, start } = recordingStart();
		const controller = new AbortController();
		const seen: number[] = [];
		const run = writeInWorker(sheet(PROGRESS_EVERY * 4), {
			onProgress: (written) => {
				seen.push(written);
				controller.abort();
			},
			signal: controller.signal,
			start
		});
		await expect(run).rejects.toBeInstanceOf(ExportCancelled);
		expect(started[0].stopped).toBe(true);
		// Nothing the stopped worker still had to say gets through.
		await new Promise((resolve) => setTimeout(resolve, 50));
		expect(seen).toEqual([PROGRESS_EVERY]);
	});

	it('starts no worker when cancelled before it starts', async () => {
		const { started, start } = recordingStart();
		const controller = new AbortController();
		controller.abort();
		await expect(writeInWorker(sheet(1), { signal: controller.signal, start })).rejects.toThrow(
			ExportCancelled
		);
		expect(started).toHaveLength(0);
	});

	it.each([
		[
			'a failure the job reports',
			(w: JobWorker) => w.onmessage?.({ data: { kind: 'failed', message: 'zip' } } as MessageEvent),
			'zip'
		],
		[
			'a worker that cannot start',
			(w: JobWorker) => w.onerror?.({ message: '' } as ErrorEvent),
			'export worker failed'
		]
	])('rejects on %s and stops the worker', async (_what, fail, message) => {
		let stopped = false;
		const worker: JobWorker = {
			onmessage: null,
			onerror: null,
			postMessage: () => queueMicrotask(() => fail(worker)),
			terminate: () => (stopped = true)
		};
		await expect(writeInWorker(sheet(1), { start: () => worker })).rejects.toThrow(message);
		expect(stopped).toBe(true);
	});

	it('works out each chunk on a task of its own, so the window’s pending work runs between', async () => {
		// A timer set while one chunk is made must fire before the next is made.
		const between: boolean[] = [];
		let fired = true;
		function* chunks() {
			for (let i = 0; i < 4; i++) {
				between.push(fired);
				fired = false;
				setTimeout(() => (fired = true));
				yield [[i]];
			}
		}
		const source = {
			head: sheetHead({ sheetName: 'İşlemler', columns: KILO }),
			total: 4,
			chunks: chunks()
		};
		const bytes = await writeInWorker(source, { start: () => new SameThreadWorker() });
		expect(new Uint8Array(bytes, 0, 2)).toEqual(new Uint8Array([0x50, 0x4b]));
		expect(between).toEqual([true, true, true, true]);
	});

	it('sends the rows a chunk at a time, and no more once cancelled', async () => {
		const sent: string[] = [];
		const controller = new AbortController();
		const worker: JobWorker = {
			onmessage: null,
			onerror: null,
			postMessage: (request) => {
				sent.push(request.kind === 'head' ? `head ${request.total}` : `${request.rows.length}`);
				if (sent.length === 3) controller.abort();
			},
			terminate: () => {}
		};
		const run = writeInWorker(sheet(1000, 300), { signal: controller.signal, start: () => worker });
		await expect(run).rejects.toBeInstanceOf(ExportCancelled);
		await new Promise((resolve) => setTimeout(resolve, 20));
		expect(sent).toEqual(['head 1000', '300', '300']);
	});
});
