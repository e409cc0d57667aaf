// Failures as the client library raises them, for tests.
import { ClerkAPIResponseError, ClerkRuntimeError } from '@clerk/shared/error';

/** A service failure with the code, about the request parameter when one is named. */
export function serviceError(code: string, status = 422, param?: string): ClerkAPIResponseError {
	return new ClerkAPIResponseError(code, {
		status,
		data: [{ code, message: code, long_message: code, meta: param ? { param_name: param } : {} }]
	});
}

/**
 * What the library throws when a request cannot be sent at all (here the
 * relay's rejection): its own plain Error around the transport's failure.
 */
export function transportFailure(
	reason: unknown = 'error sending request: Connection refused'
): Error {
	const url = 'https://127.0.0.1:8781/v1/client?__clerk_api_version=2025-11-10&_is_native=1';
	return new Error(`ClerkJS: Network error at "${url}" - ${reason}. Please try again.`);
}

/** The library's runtime error for a service it takes to be offline. */
export function offlineFailure(): ClerkRuntimeError {
	return new ClerkRuntimeError('Network request failed while offline', { code: 'network_error' });
}
