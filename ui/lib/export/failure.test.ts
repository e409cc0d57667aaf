import { toast } from 'svelte-sonner';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '$lib/api';
import { EXPORT_FAILED_MESSAGE, exportFailureMessage, reportExportFailure } from './failure';
import { ExportCancelled } from './worker-run';

const notFound = new ApiError({ status: 404, key: 'NOT_FOUND', message: 'Kayıt bulunamadı.' });

describe('a failed export', () => {
	afterEach(() => vi.restoreAllMocks());

	it.each([
		['a failed read', notFound, 'Kayıt bulunamadı.'],
		[
			'a name the writer refuses',
			new Error('Worksheet name x/y cannot include any of the following characters'),
			EXPORT_FAILED_MESSAGE
		],
		['a broken build', new TypeError('boom'), EXPORT_FAILED_MESSAGE],
		['anything thrown', 'text', EXPORT_FAILED_MESSAGE]
	])('after %s reads %o', (_what, error, message) => {
		expect(exportFailureMessage(error)).toBe(message);
	});

	it('is shown as an error toast; our own fault also goes to the console', () => {
		const error = vi.spyOn(toast, 'error').mockImplementation(() => 1);
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		reportExportFailure(new TypeError('boom'));
		expect(error).toHaveBeenCalledWith('Dosya oluşturulamadı.');
		expect(log).toHaveBeenCalledTimes(1);

		reportExportFailure(notFound);
		expect(error).toHaveBeenLastCalledWith('Kayıt bulunamadı.');
		expect(log).toHaveBeenCalledTimes(1);
	});

	it('says nothing when the user cancelled the export', () => {
		const error = vi.spyOn(toast, 'error').mockImplementation(() => 1);
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		reportExportFailure(new ExportCancelled());
		expect(error).not.toHaveBeenCalled();
		expect(log).not.toHaveBeenCalled();
	});
});
