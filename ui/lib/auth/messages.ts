// Turkish texts for the authentication service's error codes, and where on a
// form each one belongs. Backend API errors are ApiError's business, not this.
import { isSecretStoreError, secretStoreMessage } from './secret-store-error';

export const AUTH_FALLBACK_MESSAGE = 'Bir sorun oluştu. Lütfen tekrar deneyin.';

/** Keyed by code, or by code + "__" + parameter for a text specific to that parameter. */
export const AUTH_ERROR_MESSAGES: Readonly<Record<string, string>> = {
	form_identifier_not_found: 'Bu e-posta veya kullanıcı adıyla bir hesap bulunamadı.',
	form_password_incorrect: 'Şifre yanlış.',
	form_password_or_identifier_incorrect: 'E-posta/kullanıcı adı veya şifre yanlış.',
	form_password_pwned:
		'Bu şifre daha önce bir veri sızıntısında görülmüş. Güvenliğiniz için başka bir şifre seçin.',
	form_password_pwned__sign_in:
		'Bu şifre bir veri sızıntısında görüldüğü için kullanılamıyor. Şifrenizi sıfırlayın.',
	form_password_compromised__sign_in:
		'Şifreniz güvenli değil. Devam etmek için şifrenizi sıfırlayın.',
	form_password_untrusted__sign_in: 'Bu şifreyle giriş yapılamıyor. Şifrenizi sıfırlayın.',
	form_password_length_too_short: 'Şifre çok kısa.',
	form_password_length_too_long: 'Şifre çok uzun.',
	form_password_not_strong_enough: 'Şifre yeterince güçlü değil. Daha uzun bir şifre deneyin.',
	form_password_validation_failed: 'Şifre kurallara uymuyor.',
	form_password_size_in_bytes_exceeded: 'Şifre çok uzun.',
	form_password_matches_identifier: 'Şifre, e-posta adresiniz veya kullanıcı adınızla aynı olamaz.',
	form_new_password_matches_current: 'Yeni şifre mevcut şifrenizle aynı olamaz.',
	form_code_incorrect: 'Kod yanlış. E-postadaki 6 haneli kodu kontrol edin.',
	form_code_expired: 'Kodun süresi dolmuş. Yeni kod isteyin.',
	verification_expired: 'Doğrulamanın süresi dolmuş. Yeni kod isteyin.',
	verification_failed: 'Doğrulama başarısız oldu. Yeni kod isteyin.',
	too_many_attempts: 'Çok fazla deneme yapıldı. Biraz bekleyip tekrar deneyin.',
	too_many_requests: 'Çok fazla istek gönderildi. Biraz bekleyip tekrar deneyin.',
	form_identifier_exists__email_address: 'Bu e-posta adresi zaten kullanılıyor.',
	form_identifier_exists__username: 'Bu kullanıcı adı zaten alınmış.',
	form_identifier_exists: 'Bu bilgi zaten kullanılıyor.',
	form_param_format_invalid__email_address: 'Geçerli bir e-posta adresi girin.',
	form_param_format_invalid: 'Bu alanın biçimi geçersiz.',
	form_param_nil: 'Bu alan boş bırakılamaz.',
	form_param_missing: 'Bu alan zorunlu.',
	form_param_value_invalid: 'Bu değer geçersiz.',
	form_param_unknown: 'Beklenmeyen bir alan gönderildi.',
	form_param_max_length_exceeded__first_name: 'Ad çok uzun.',
	form_param_max_length_exceeded__last_name: 'Soyad çok uzun.',
	form_param_max_length_exceeded__name: 'Ad çok uzun.',
	form_username_invalid_character:
		'Kullanıcı adında yalnızca harf, rakam, alt çizgi (_) ve tire (-) kullanılabilir.',
	form_username_invalid_length: 'Kullanıcı adı 4 ile 64 karakter arasında olmalı.',
	form_username_needs_non_number_char: 'Kullanıcı adı yalnızca rakamlardan oluşamaz.',
	form_email_address_blocked: 'Geçici e-posta adresleri kabul edilmiyor.',
	not_allowed_access: 'Bu e-posta adresiyle kayıt olunamıyor.',
	not_allowed_to_sign_up: 'Kayıt yalnızca davetle yapılabilir.',
	sign_up_restricted_waitlist: 'Kayıt yalnızca davetle yapılabilir.',
	user_locked: 'Hesabınız çok fazla hatalı deneme nedeniyle geçici olarak kilitlendi.',
	session_exists: 'Zaten giriş yapmışsınız.',
	identification_deletion_failed: 'Hesabınızdaki son e-posta adresini silemezsiniz.',
	identification_claimed: 'Bu e-posta adresi başka bir hesaba bağlı.',
	external_account_exists: 'Bu Google hesabı başka bir kullanıcıya bağlı.',
	external_account_not_found: 'Bu Google hesabıyla kayıtlı bir kullanıcı bulunamadı.',
	oauth_access_denied: 'Google ile giriş iptal edildi.',
	oauth_email_domain_reserved_by_saml:
		'Bu e-posta alan adı için başka bir giriş yöntemi gerekiyor.',
	strategy_for_user_invalid: 'Bu hesap için bu giriş yöntemi kullanılamıyor.',
	captcha_invalid: 'Güvenlik doğrulaması başarısız oldu. Sayfayı yenileyip tekrar deneyin.',
	captcha_unavailable: 'Güvenlik doğrulaması şu an yapılamıyor. Sayfayı yenileyip tekrar deneyin.',
	ticket_invalid: 'Davet bağlantısı geçersiz.',
	ticket_expired: 'Davet bağlantısının süresi dolmuş. Yöneticinizden yeni davet isteyin.',
	invitation_already_accepted: 'Bu davet zaten kabul edilmiş.',
	already_a_member_in_organization: 'Bu işletmede zaten üyesiniz.',
	organization_membership_quota_exceeded:
		'İşletmenin üye sınırına ulaşıldı. Yeni üye eklemek için birini çıkarın.',
	organization_minimum_permissions_needed: 'İşletmede en az bir yönetici kalmalı.',
	organization_not_found_or_unauthorized: 'İşletme bulunamadı ya da yetkiniz yok.',
	organization_domain_blocked: 'Bu alan adı kullanılamaz.',
	duplicate_record: 'Bu kayıt zaten var.',
	resource_not_found: 'Kayıt bulunamadı.',
	authentication_invalid: 'Oturumunuz geçersiz. Lütfen tekrar giriş yapın.',
	session_reverification_required: 'Bu işlem için kimliğinizi yeniden doğrulamanız gerekiyor.',
	avatar_file_size_exceeded: 'Görsel en fazla 10 MB olabilir.',
	avatar_file_type_invalid: 'Görsel JPG, PNG, GIF veya WEBP olmalı.',
	network_error: 'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.'
};

/** Service parameter → the form field its message stands under. */
export const AUTH_PARAM_FIELDS: Readonly<Record<string, string>> = {
	identifier: 'identifier',
	email_address: 'emailAddress',
	username: 'username',
	password: 'password',
	new_password: 'password',
	current_password: 'currentPassword',
	first_name: 'firstName',
	last_name: 'lastName',
	code: 'code',
	name: 'name',
	slug: 'slug'
};

export interface AuthErrorTranslation {
	/** Form field name → message. */
	fields: Record<string, string>;
	/** The message for the form as a whole, if any. */
	form: string | null;
}

interface ServiceError {
	code: string;
	meta?: { paramName?: string | null } | null;
}

/**
 * The service's errors when `failure` is a service failure (the client
 * library's response error: a `clerkError` flag and a list of coded errors), else null.
 */
function serviceErrors(failure: unknown): ServiceError[] | null {
	if (typeof failure !== 'object' || failure === null) return null;
	const f = failure as { clerkError?: unknown; errors?: unknown };
	if (f.clerkError !== true || !Array.isArray(f.errors)) return null;
	return f.errors.filter(
		(e): e is ServiceError => typeof e === 'object' && e !== null && typeof e.code === 'string'
	);
}

// The client library's wrapper of every transport failure (the relay's
// rejection included): a plain Error with no code, so only its text tells.
const LIBRARY_NETWORK_ERROR = /^ClerkJS: Network error at /;
// Codes of the library's runtime errors for a service it could not reach.
const NETWORK_CODES = new Set(['network_error', 'clerk_offline']);

/**
 * The service could not be reached: the web view's own fetch failure, the
 * client library's wrapper of a transport failure, or its runtime error
 * coded as a network failure.
 */
export function isAuthNetworkFailure(failure: unknown): boolean {
	if (!(failure instanceof Error)) return false;
	const { clerkError, code } = failure as { clerkError?: unknown; code?: unknown };
	if (clerkError === true) return typeof code === 'string' && NETWORK_CODES.has(code);
	if (failure instanceof TypeError) return /fetch|network|load failed/i.test(failure.message);
	return LIBRARY_NETWORK_ERROR.test(failure.message);
}

function has(key: string): boolean {
	return Object.hasOwn(AUTH_ERROR_MESSAGES, key);
}

function messageOf(error: ServiceError): string {
	const param = error.meta?.paramName;
	if (param && has(`${error.code}__${param}`))
		return AUTH_ERROR_MESSAGES[`${error.code}__${param}`];
	return has(error.code) ? AUTH_ERROR_MESSAGES[error.code] : AUTH_FALLBACK_MESSAGE;
}

/**
 * Spreads a failure over the form: field messages under their inputs, the
 * rest as one form message. A form that shows only some fields names them
 * in `shown`; a message for any other field then becomes the form message
 * like one for an unknown parameter, so nothing is lost.
 */
export function translateAuthError(
	failure: unknown,
	shown?: readonly string[]
): AuthErrorTranslation {
	const errors = serviceErrors(failure);
	if (errors) {
		const result: AuthErrorTranslation = { fields: {}, form: null };
		for (const error of errors) {
			const message = messageOf(error);
			const param = error.meta?.paramName;
			const field =
				param && Object.hasOwn(AUTH_PARAM_FIELDS, param) ? AUTH_PARAM_FIELDS[param] : null;
			const onForm = field !== null && (shown === undefined || shown.includes(field));
			if (onForm && !Object.hasOwn(result.fields, field)) result.fields[field] = message;
			else result.form ??= message;
		}
		return result;
	}
	if (isAuthNetworkFailure(failure)) return { fields: {}, form: AUTH_ERROR_MESSAGES.network_error };
	// The credential store's own words tell the user what to mend.
	if (isSecretStoreError(failure)) return { fields: {}, form: secretStoreMessage(failure) };
	// Not a failure the service reported: a fault of ours, worth a console line.
	console.error(failure);
	return { fields: {}, form: AUTH_FALLBACK_MESSAGE };
}

/** One message for places without a form: the form message, else the first field message, else the fallback. */
export function authErrorMessage(failure: unknown): string {
	const { fields, form } = translateAuthError(failure);
	return form ?? Object.values(fields)[0] ?? AUTH_FALLBACK_MESSAGE;
}

/** Whether the service reported `code` among the failure's errors. */
export function hasAuthErrorCode(failure: unknown, code: string): boolean {
	return serviceErrors(failure)?.some((e) => e.code === code) ?? false;
}

export function isReverificationRequired(failure: unknown): boolean {
	return hasAuthErrorCode(failure, 'session_reverification_required');
}
