export {
	configureApi,
	apiRequest,
	PROVISIONING_WAITS_MS,
	type ApiConfig,
	type ApiResult,
	type RequestOptions,
	type QueryValue
} from './client';
export {
	ApiError,
	apiErrorMessage,
	formFailure,
	networkError,
	pageFailure,
	API_ERROR_MESSAGES,
	type ApiErrorInit,
	type ErrorDetail
} from './errors';
export type { Page, PageQuery } from './page';
export { counterparties } from './counterparties';
export * from './products';
export { ledger } from './ledger';
export * from './invoices';
export * from './analytics';
export * from './desktop-auth';
