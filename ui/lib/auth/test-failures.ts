// Service failures as the client library raises them, for tests.
import { ClerkAPIResponseError } from '@clerk/shared/error';

export function serviceError(code: string, status = 422): ClerkAPIResponseError {
	return new ClerkAPIResponseError(code, {
		status,
		data: [{ code, message: code, long_message: code }]
	});
}
