import { toast } from 'svelte-sonner';
import { ApiError } from '$lib/api';
import { ExportCancelled } from './worker-run';

export const EXPORT_FAILED_MESSAGE = 'Dosya oluşturulamadı.';

/**
 * What the user reads when an export fails: the server's word when reading
 * the records failed, else that the file could not be made (building the
 * workbook involves no server).
 */
export function exportFailureMessage(error: unknown): string {
	return error instanceof ApiError ? error.message : EXPORT_FAILED_MESSAGE;
}

/**
 * Shows a failed export as an error toast; a fault of our own also goes to
 * the console. A cancelled export is no failure: the user asked for it.
 */
export function reportExportFailure(error: unknown): void {
	if (error instanceof ExportCancelled) return;
	if (!(error instanceof ApiError)) console.error('export', error);
	toast.error(exportFailureMessage(error));
}
