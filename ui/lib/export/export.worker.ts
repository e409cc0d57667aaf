// Writes export files off the window's thread, so that the window stays
// responsive while a long sheet is packed. One worker per export.

import { exportReceiver, type ExportRequest } from './export-job';

const scope = self as unknown as {
	onmessage: ((event: MessageEvent<ExportRequest>) => void) | null;
	postMessage(message: unknown, transfer: Transferable[]): void;
};

const receive = exportReceiver((report, transfer) => scope.postMessage(report, transfer));
scope.onmessage = ({ data }) => receive(data);
