// The backend client's one error type and the Turkish texts of its error keys.

export interface ErrorDetail {
	field: string;
	message: string;
}

export const API_ERROR_MESSAGES: Readonly<Record<string, string>> = {
	VALIDATION_FAILED: 'Bazı alanlar hatalı. İşaretli alanları kontrol edin.',
	BAD_REQUEST: 'İstek anlaşılamadı. Sayfayı yenileyip tekrar deneyin.',
	UNAUTHORIZED: 'Oturumunuzun süresi dolmuş. Lütfen tekrar giriş yapın.',
	FORBIDDEN: 'Bu işlem için yetkiniz yok.',
	NOT_FOUND: 'Kayıt bulunamadı.',
	CONFLICT: 'Bu kayıt başka bir kayıtla çakışıyor (örneğin aynı TC kimlik no).',
	PRECONDITION_FAILED:
		'Bu kayıt siz düzenlerken başka biri tarafından değiştirildi. Sayfayı yenileyip tekrar deneyin.',
	INTERNAL_ERROR: 'Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.',
	INVALID_ID: 'Geçersiz bağlantı. Sayfayı yenileyip tekrar deneyin.',
	SORT_PROPERTY_INVALID: 'Bu sütuna göre sıralanamıyor.',
	ORGANIZATION_REQUIRED: 'Devam etmek için bir işletme seçin.',
	USER_NOT_PROVISIONED: 'Hesabınız hazırlanıyor. Birkaç saniye sonra tekrar deneyin.',
	ORGANIZATION_NOT_PROVISIONED: 'İşletmeniz hazırlanıyor. Birkaç saniye sonra tekrar deneyin.',
	ORG_ADMIN_REQUIRED: 'Bu işlem için işletme yöneticisi olmanız gerekiyor.',
	COUNTERPARTY_NOT_FOUND: 'Müşteri bulunamadı. Silinmiş olabilir.',
	PRODUCT_NOT_FOUND: 'Ürün bulunamadı. Silinmiş olabilir.',
	LEDGER_ENTRY_NOT_FOUND: 'İşlem bulunamadı. Silinmiş olabilir.',
	MARKET_PRICE_NOT_SET:
		'Bu ürün için henüz fiyat girilmemiş. Fiyatı elle yazın ya da önce günün fiyatını girin.',
	PRODUCT_HAS_NO_BASE_YIELD:
		'Bu ürünün baz randımanı tanımlı değil. Randımanı boş bırakın ya da önce ürün ayarından girin.',
	SALE_INVOICED: 'Bu satış faturalı. Değiştirmek için önce faturayı silin.',
	INVOICE_NOT_FOUND: 'Fatura bulunamadı. Silinmiş olabilir.',
	INVOICE_NO_TAKEN: 'Bu fatura numarası zaten kullanılmış.',
	SALE_NOT_INVOICEABLE: 'Seçilen satışlardan biri bu alıcıya ait değil ya da zaten faturalı.',
	VAT_RATE_NOT_SET: 'KDV oranını yazın (ya da ürün ayarlarından girin).',
	DESKTOP_AUTH_CODE_INVALID:
		'Giriş bağlantısının süresi doldu ya da geçersiz. Masaüstü uygulamasından tekrar deneyin.',
	NETWORK: 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.'
};

const INTERNAL_MESSAGE = API_ERROR_MESSAGES.INTERNAL_ERROR;

/** The table's text for a key; else the server's own message; else the internal-error text. */
export function messageForKey(key: string, serverMessage?: string | null): string {
	if (Object.hasOwn(API_ERROR_MESSAGES, key)) return API_ERROR_MESSAGES[key];
	return serverMessage ? serverMessage : INTERNAL_MESSAGE;
}

// Keys whose own text is the right thing to show under the field they name.
const FIELD_KEEPS_KEY_MESSAGE = new Set([
	'PRODUCT_HAS_NO_BASE_YIELD',
	'SALE_INVOICED',
	'INVOICE_NO_TAKEN',
	'SALE_NOT_INVOICEABLE',
	'VAT_RATE_NOT_SET'
]);

// The server's validation texts (English) mapped to what the user reads; first match wins.
const DETAIL_RULES: readonly [(text: string) => boolean, string][] = [
	[
		(t) => /must not be (null|blank)/.test(t) || t.includes('must not be empty'),
		'Bu alan zorunlu.'
	],
	[
		(t) => t.includes('must be greater than 0') || t.includes('must be positive'),
		'Sıfırdan büyük olmalı.'
	],
	[(t) => t.includes('numeric value out of bounds'), 'En fazla 2 ondalık basamak girin.'],
	[(t) => t.includes('must be less than or equal to 100'), 'En fazla 100 olabilir.'],
	[(t) => t.includes('must be 11 digits'), 'TC kimlik no 11 haneli olmalı.'],
	[(t) => t.includes('must be 10 or 11 digits'), 'Vergi no 10 (ya da 11) haneli olmalı.'],
	[(t) => t.includes('size must be between'), 'Çok uzun.'],
	[(t) => t.includes('must not be after to'), 'Başlangıç tarihi bitişten sonra olamaz.'],
	[(t) => /more than \d+ steps/.test(t), 'Bu aralık için daha geniş bir adım seçin (hafta/ay).']
];

function fieldMessage(key: string, detail: string): string {
	if (FIELD_KEEPS_KEY_MESSAGE.has(key)) return API_ERROR_MESSAGES[key];
	for (const [matches, text] of DETAIL_RULES) if (matches(detail)) return text;
	return Object.hasOwn(API_ERROR_MESSAGES, key) ? API_ERROR_MESSAGES[key] : 'Geçersiz değer.';
}

export interface ApiErrorInit {
	status: number;
	key: string;
	message: string;
	details?: ErrorDetail[];
	requestId?: string | null;
}

/** Every failure of the backend client. `message` is the Turkish text to show. */
export class ApiError extends Error {
	override readonly name = 'ApiError';
	/** HTTP status; 0 when the server could not be reached. */
	readonly status: number;
	readonly key: string;
	/** As the server sent them; empty when none. */
	readonly details: ErrorDetail[];
	/** The response's request id, for diagnosis. */
	readonly requestId: string | null;

	constructor(init: ApiErrorInit) {
		super(init.message);
		this.status = init.status;
		this.key = init.key;
		this.details = init.details ?? [];
		this.requestId = init.requestId ?? null;
	}

	/** Turkish message per field named in `details`; the first detail for a field wins. */
	get fieldErrors(): Record<string, string> {
		const fields: Record<string, string> = {};
		for (const d of this.details) {
			if (!Object.hasOwn(fields, d.field)) fields[d.field] = fieldMessage(this.key, d.message);
		}
		return fields;
	}
}

/** The server could not be reached (status 0). */
export function networkError(): ApiError {
	return new ApiError({ status: 0, key: 'NETWORK', message: API_ERROR_MESSAGES.NETWORK });
}

/** The text to show for any failure: an ApiError's message, else the internal-error text. */
export function apiErrorMessage(error: unknown): string {
	return error instanceof ApiError ? error.message : INTERNAL_MESSAGE;
}

/**
 * What a form shows for a failure: messages under the fields and the text of
 * its error alert. Failures other than ApiError have no field messages.
 */
export function formFailure(error: unknown): { fields: Record<string, string>; message: string } {
	return error instanceof ApiError
		? { fields: error.fieldErrors, message: error.message }
		: { fields: {}, message: apiErrorMessage(error) };
}

/**
 * Status and message of the error page for a failed page load: the ApiError's
 * status (503 when the server was unreachable), else 500. A status outside
 * 400–599, such as an error inside a 2xx answer, becomes 500: error pages
 * only take error statuses.
 */
export function pageFailure(error: unknown): { status: number; message: string } {
	if (error instanceof ApiError) {
		const status = error.status === 0 ? 503 : error.status;
		return { status: status >= 400 && status <= 599 ? status : 500, message: error.message };
	}
	return { status: 500, message: error instanceof Error ? error.message : String(error) };
}
