import { ClerkOfflineError, ClerkRuntimeError } from '@clerk/shared/error';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
	AUTH_ERROR_MESSAGES,
	AUTH_FALLBACK_MESSAGE,
	authErrorMessage,
	hasAuthErrorCode,
	isAuthNetworkFailure,
	isReverificationRequired,
	translateAuthError
} from './messages';
import { SecretStoreError } from './secret-store-error';
import { offlineFailure, transportFailure } from './test-failures';

const NETWORK_TEXT = 'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.';

// The shape the service's client library rejects with.
function serviceFailure(...errors: [code: string, param?: string][]) {
	return Object.assign(new Error('Clerk: request failed'), {
		clerkError: true,
		status: 422,
		errors: errors.map(([code, paramName]) => ({
			code,
			message: 'english text',
			longMessage: 'long english text',
			meta: paramName ? { paramName } : {}
		}))
	});
}

afterEach(() => vi.restoreAllMocks());

describe('translateAuthError', () => {
	it.each([
		[
			'parameter-specific text under the e-mail field',
			serviceFailure(['form_identifier_exists', 'email_address']),
			{ fields: { emailAddress: 'Bu e-posta adresi zaten kullanılıyor.' }, form: null }
		],
		[
			'parameter-specific text under the username field',
			serviceFailure(['form_identifier_exists', 'username']),
			{ fields: { username: 'Bu kullanıcı adı zaten alınmış.' }, form: null }
		],
		[
			'the code’s general text for another known parameter',
			serviceFailure(['form_identifier_exists', 'identifier']),
			{ fields: { identifier: 'Bu bilgi zaten kullanılıyor.' }, form: null }
		],
		[
			'a parameter-specific text for a parameter with no field goes to the form',
			serviceFailure(['form_password_pwned', 'sign_in']),
			{
				fields: {},
				form: 'Bu şifre bir veri sızıntısında görüldüğü için kullanılamıyor. Şifrenizi sıfırlayın.'
			}
		],
		[
			'new and current password map to their fields',
			serviceFailure(
				['form_new_password_matches_current', 'new_password'],
				['form_password_incorrect', 'current_password']
			),
			{
				fields: {
					password: 'Yeni şifre mevcut şifrenizle aynı olamaz.',
					currentPassword: 'Şifre yanlış.'
				},
				form: null
			}
		],
		[
			'unknown parameter goes to the form',
			serviceFailure(['ticket_expired', 'ticket']),
			{ fields: {}, form: 'Davet bağlantısının süresi dolmuş. Yöneticinizden yeni davet isteyin.' }
		],
		[
			'unknown code gives the fallback',
			serviceFailure(['brand_new_code']),
			{ fields: {}, form: AUTH_FALLBACK_MESSAGE }
		],
		[
			'second error on the same field becomes the form message; later form errors do not replace it',
			serviceFailure(
				['form_password_length_too_short', 'password'],
				['form_password_not_strong_enough', 'password'],
				['too_many_requests']
			),
			{
				fields: { password: 'Şifre çok kısa.' },
				form: 'Şifre yeterince güçlü değil. Daha uzun bir şifre deneyin.'
			}
		],
		[
			'max-length texts per name field',
			serviceFailure(
				['form_param_max_length_exceeded', 'first_name'],
				['form_param_max_length_exceeded', 'last_name']
			),
			{ fields: { firstName: 'Ad çok uzun.', lastName: 'Soyad çok uzun.' }, form: null }
		]
	])('%s', (_, failure, expected) => {
		expect(translateAuthError(failure)).toEqual(expected);
	});

	it.each([
		['the web view’s fetch failure', new TypeError('Failed to fetch')],
		[
			'the web view’s fetch failure',
			new TypeError('NetworkError when attempting to fetch resource.')
		],
		['the web view’s fetch failure', new TypeError('Load failed')],
		['the library’s wrapper of the relay’s rejection', transportFailure()],
		['the library’s wrapper of a fetch failure', transportFailure(new TypeError('Load failed'))],
		['the library’s offline runtime error', offlineFailure()],
		['the library’s offline error', new ClerkOfflineError('Network request failed while offline')]
	])('shows the connection text for %s', (_, failure) => {
		expect(isAuthNetworkFailure(failure)).toBe(true);
		expect(translateAuthError(failure)).toEqual({ fields: {}, form: NETWORK_TEXT });
		expect(authErrorMessage(failure)).toBe(NETWORK_TEXT);
	});

	it.each([
		['another runtime error of the library', new ClerkRuntimeError('x', { code: 'cannot_render' })],
		['an error that only mentions a network error', new Error('Network error in the sidebar')],
		['a text', 'ClerkJS: Network error at "x" - y. Please try again.']
	])('does not take %s for a network failure', (_, failure) => {
		expect(isAuthNetworkFailure(failure)).toBe(false);
	});

	it.each([
		[
			'write',
			'Cannot create an item in a locked collection',
			'Oturum bilginiz bu bilgisayarın anahtar deposuna kaydedilemedi; işlem tamamlanmadı. Anahtar deposunun yanıtı: Cannot create an item in a locked collection'
		],
		[
			'read',
			'The name org.freedesktop.secrets was not provided by any .service files',
			'Oturum bilginiz bu bilgisayarın anahtar deposundan okunamadı. Anahtar deposunun yanıtı: The name org.freedesktop.secrets was not provided by any .service files'
		]
	] as const)(
		'says a failed secret-store %s and gives the store’s text',
		(operation, text, form) => {
			expect(translateAuthError(new SecretStoreError(operation, text))).toEqual({
				fields: {},
				form
			});
		}
	);

	it.each([
		[
			'a mapped field the form does not show goes to the form message',
			serviceFailure(['form_param_format_invalid', 'email_address']),
			['password'],
			{ fields: {}, form: 'Geçerli bir e-posta adresi girin.' }
		],
		[
			'shown fields keep their messages; the first unshown one is the form message',
			serviceFailure(
				['form_password_incorrect', 'current_password'],
				['form_password_length_too_short', 'new_password'],
				['form_param_max_length_exceeded', 'first_name']
			),
			['password'],
			{ fields: { password: 'Şifre çok kısa.' }, form: 'Şifre yanlış.' }
		],
		[
			'an earlier form message stays',
			serviceFailure(['too_many_requests'], ['form_param_nil', 'slug']),
			['name'],
			{ fields: {}, form: 'Çok fazla istek gönderildi. Biraz bekleyip tekrar deneyin.' }
		]
	])('%s', (_, failure, shown, expected) => {
		expect(translateAuthError(failure, shown)).toEqual(expected);
	});

	it.each([
		['a programming error', new Error('undefined is not a function')],
		['a TypeError that is not about the network', new TypeError('x is undefined')],
		['an error list without the library’s mark', { errors: [{ code: 'form_password_incorrect' }] }],
		['nothing', undefined]
	])('logs %s and shows the fallback', (_, failure) => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		expect(translateAuthError(failure)).toEqual({ fields: {}, form: AUTH_FALLBACK_MESSAGE });
		expect(log).toHaveBeenCalledWith(failure);
	});
});

describe('authErrorMessage', () => {
	it.each([
		[
			'the form message',
			serviceFailure(['form_code_incorrect', 'code'], ['verification_expired']),
			'Doğrulamanın süresi dolmuş. Yeni kod isteyin.'
		],
		[
			'the first field message without a form message',
			serviceFailure(['form_code_incorrect', 'code']),
			'Kod yanlış. E-postadaki 6 haneli kodu kontrol edin.'
		],
		['the fallback for an empty error list', serviceFailure(), AUTH_FALLBACK_MESSAGE]
	])('answers %s', (_, failure, expected) => {
		expect(authErrorMessage(failure)).toBe(expected);
	});
});

describe('error codes', () => {
	it.each([
		[serviceFailure(['session_exists']), 'session_exists', true],
		[serviceFailure(['form_param_nil', 'code'], ['session_exists']), 'session_exists', true],
		[serviceFailure(['session_exists']), 'user_locked', false],
		[new Error('session_exists'), 'session_exists', false],
		[null, 'session_exists', false]
	])('%o has %s: %o', (failure, code, expected) => {
		expect(hasAuthErrorCode(failure, code)).toBe(expected);
	});

	it('recognises a demand for re-verification', () => {
		expect(isReverificationRequired(serviceFailure(['session_reverification_required']))).toBe(
			true
		);
		expect(isReverificationRequired(serviceFailure(['authentication_invalid']))).toBe(false);
		expect(isReverificationRequired(new Error('session_reverification_required'))).toBe(false);
	});
});

describe('message table', () => {
	it('has a Turkish text for each of the 65 codes', () => {
		const entries = Object.entries(AUTH_ERROR_MESSAGES);
		expect(entries).toHaveLength(65);
		for (const [code, text] of entries) {
			expect(text, code).not.toBe('');
			expect(text, code).not.toBe(AUTH_FALLBACK_MESSAGE);
		}
	});

	it.each([
		['form_identifier_not_found', 'Bu e-posta veya kullanıcı adıyla bir hesap bulunamadı.'],
		['form_password_incorrect', 'Şifre yanlış.'],
		[
			'form_password_pwned__sign_in',
			'Bu şifre bir veri sızıntısında görüldüğü için kullanılamıyor. Şifrenizi sıfırlayın.'
		],
		['form_new_password_matches_current', 'Yeni şifre mevcut şifrenizle aynı olamaz.'],
		['form_code_incorrect', 'Kod yanlış. E-postadaki 6 haneli kodu kontrol edin.'],
		['too_many_requests', 'Çok fazla istek gönderildi. Biraz bekleyip tekrar deneyin.'],
		['form_identifier_exists__email_address', 'Bu e-posta adresi zaten kullanılıyor.'],
		['form_param_max_length_exceeded__last_name', 'Soyad çok uzun.'],
		[
			'form_username_invalid_character',
			'Kullanıcı adında yalnızca harf, rakam, alt çizgi (_) ve tire (-) kullanılabilir.'
		],
		['ticket_expired', 'Davet bağlantısının süresi dolmuş. Yöneticinizden yeni davet isteyin.'],
		['organization_minimum_permissions_needed', 'İşletmede en az bir yönetici kalmalı.'],
		[
			'session_reverification_required',
			'Bu işlem için kimliğinizi yeniden doğrulamanız gerekiyor.'
		],
		['avatar_file_type_invalid', 'Görsel JPG, PNG, GIF veya WEBP olmalı.'],
		['network_error', NETWORK_TEXT]
	])('%s reads exactly as agreed', (code, text) => {
		expect(AUTH_ERROR_MESSAGES[code]).toBe(text);
	});

	it('falls back to the agreed text', () => {
		expect(AUTH_FALLBACK_MESSAGE).toBe('Bir sorun oluştu. Lütfen tekrar deneyin.');
	});
});
