// The exports running now, for the progress panel: how far each is, and its
// "İptal".

export interface ExportJob {
	readonly id: number;
	readonly fileName: string;
	written: number;
	readonly total: number;
	/** Stops the export; nothing is saved. */
	cancel(): void;
}

let nextId = 1;

class ExportJobs {
	list = $state<ExportJob[]>([]);

	/** Lists an export of `total` rows until finish(); its cancel() aborts `controller`. */
	start(fileName: string, total: number, controller: AbortController): ExportJob {
		this.list.push({
			id: nextId++,
			fileName,
			written: 0,
			total,
			cancel: () => controller.abort()
		});
		// The listed one is the state's proxy: changes to it reach the panel.
		return this.list[this.list.length - 1];
	}

	finish(job: ExportJob): void {
		const at = this.list.findIndex((j) => j.id === job.id);
		if (at >= 0) this.list.splice(at, 1);
	}
}

export const exportJobs = new ExportJobs();
