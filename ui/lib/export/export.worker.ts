// Writes export files off the window's thread, so that the window stays
// responsive while a long sheet is packed.

import { runExportJob, type ExportRequest } from './export-job';

const scope = self as unknown as {
	onmessage: ((event: MessageEvent<ExportRequest>) => void) | null;
	postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = ({ data }) => {
	void runExportJob(data, (report, transfer) => scope.postMessage(report, transfer));
};
