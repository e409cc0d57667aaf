import { describe, expect, it } from 'vitest';
import {
	ApiError,
	API_ERROR_MESSAGES,
	apiErrorMessage,
	formFailure,
	messageForKey,
	pageFailure
} from './errors';

const error = (key: string, ...messages: string[]) =>
	new ApiError({
		status: 400,
		key,
		message: messageForKey(key),
		details: messages.map((message, i) => ({ field: `f${i}`, message }))
	});

describe('message table', () => {
	it.each([
		['VALIDATION_FAILED', 'Bazı alanlar hatalı. İşaretli alanları kontrol edin.'],
		['UNAUTHORIZED', 'Oturumunuzun süresi dolmuş. Lütfen tekrar giriş yapın.'],
		['CONFLICT', 'Bu kayıt başka bir kayıtla çakışıyor (örneğin aynı TC kimlik no).'],
		['INTERNAL_ERROR', 'Sunucuda beklenmeyen bir hata oluştu. Lütfen tekrar deneyin.'],
		[
			'ORGANIZATION_NOT_PROVISIONED',
			'İşletmeniz hazırlanıyor. Birkaç saniye sonra tekrar deneyin.'
		],
		['SALE_INVOICED', 'Bu satış faturalı. Değiştirmek için önce faturayı silin.'],
		[
			'DESKTOP_AUTH_CODE_INVALID',
			'Giriş bağlantısının süresi doldu ya da geçersiz. Masaüstü uygulamasından tekrar deneyin.'
		],
		['NETWORK', 'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.']
	])('%s reads exactly as agreed', (key, text) => {
		expect(API_ERROR_MESSAGES[key]).toBe(text);
	});
});

describe('messageForKey', () => {
	it.each([
		['CONFLICT', 'duplicate national id', API_ERROR_MESSAGES.CONFLICT],
		['SOMETHING_NEW', 'Server says so', 'Server says so'],
		['SOMETHING_NEW', '', API_ERROR_MESSAGES.INTERNAL_ERROR],
		['SOMETHING_NEW', null, API_ERROR_MESSAGES.INTERNAL_ERROR],
		['toString', 'inherited names are not keys', 'inherited names are not keys']
	])('%s with %o → %o', (key, serverMessage, expected) => {
		expect(messageForKey(key, serverMessage)).toBe(expected);
	});
});

describe('fieldErrors', () => {
	it.each([
		['must not be null', 'Bu alan zorunlu.'],
		['amount: must not be blank', 'Bu alan zorunlu.'],
		['must not be empty', 'Bu alan zorunlu.'],
		['must be greater than 0', 'Sıfırdan büyük olmalı.'],
		['must be positive', 'Sıfırdan büyük olmalı.'],
		[
			'numeric value out of bounds (<12 digits>.<2 digits> expected)',
			'En fazla 2 ondalık basamak girin.'
		],
		['must be less than or equal to 100', 'En fazla 100 olabilir.'],
		['must be 11 digits', 'TC kimlik no 11 haneli olmalı.'],
		['must be 10 or 11 digits', 'Vergi no 10 (ya da 11) haneli olmalı.'],
		['size must be between 0 and 200', 'Çok uzun.'],
		['from must not be after to', 'Başlangıç tarihi bitişten sonra olamaz.'],
		['range has more than 400 steps', 'Bu aralık için daha geniş bir adım seçin (hafta/ay).'],
		['more than many steps', API_ERROR_MESSAGES.VALIDATION_FAILED],
		['Must Not Be Null', API_ERROR_MESSAGES.VALIDATION_FAILED],
		['something else entirely', API_ERROR_MESSAGES.VALIDATION_FAILED]
	])('VALIDATION_FAILED detail %o → %o', (detail, expected) => {
		expect(error('VALIDATION_FAILED', detail).fieldErrors).toEqual({ f0: expected });
	});

	it.each([
		'PRODUCT_HAS_NO_BASE_YIELD',
		'SALE_INVOICED',
		'INVOICE_NO_TAKEN',
		'SALE_NOT_INVOICEABLE',
		'VAT_RATE_NOT_SET'
	])('%s keeps its own text on the field, whatever the detail says', (key) => {
		expect(error(key, 'must not be null').fieldErrors).toEqual({ f0: API_ERROR_MESSAGES[key] });
	});

	it('falls back to the table text of a known key, else to a generic text', () => {
		expect(error('CONFLICT', 'taken').fieldErrors).toEqual({ f0: API_ERROR_MESSAGES.CONFLICT });
		expect(error('SOMETHING_NEW', 'odd').fieldErrors).toEqual({ f0: 'Geçersiz değer.' });
	});

	it('keeps the first message when several details name the same field', () => {
		const e = new ApiError({
			status: 400,
			key: 'VALIDATION_FAILED',
			message: '',
			details: [
				{ field: 'amount', message: 'must be greater than 0' },
				{ field: 'amount', message: 'must not be null' },
				{ field: 'notes', message: 'size must be between 0 and 500' }
			]
		});
		expect(e.fieldErrors).toEqual({ amount: 'Sıfırdan büyük olmalı.', notes: 'Çok uzun.' });
	});
});

describe('ApiError', () => {
	it('is a standard error carrying its status, key and Turkish message', () => {
		const e = new ApiError({ status: 404, key: 'NOT_FOUND', message: 'Kayıt bulunamadı.' });
		expect(e).toBeInstanceOf(Error);
		expect(e).toMatchObject({
			name: 'ApiError',
			status: 404,
			key: 'NOT_FOUND',
			details: [],
			requestId: null
		});
		expect(e.message).toBe('Kayıt bulunamadı.');
		expect(e.fieldErrors).toEqual({});
	});
});

describe('apiErrorMessage', () => {
	it.each([
		[
			new ApiError({ status: 0, key: 'NETWORK', message: API_ERROR_MESSAGES.NETWORK }),
			API_ERROR_MESSAGES.NETWORK
		],
		[new Error('boom'), API_ERROR_MESSAGES.INTERNAL_ERROR],
		['a string', API_ERROR_MESSAGES.INTERNAL_ERROR],
		[undefined, API_ERROR_MESSAGES.INTERNAL_ERROR]
	])('%o → %o', (failure, expected) => {
		expect(apiErrorMessage(failure)).toBe(expected);
	});
});

describe('formFailure', () => {
	it('spreads an ApiError over the fields and the alert', () => {
		const e = new ApiError({
			status: 400,
			key: 'VALIDATION_FAILED',
			message: API_ERROR_MESSAGES.VALIDATION_FAILED,
			details: [{ field: 'amount', message: 'must be greater than 0' }]
		});
		expect(formFailure(e)).toEqual({
			fields: { amount: 'Sıfırdan büyük olmalı.' },
			message: API_ERROR_MESSAGES.VALIDATION_FAILED
		});
	});

	it('shows any other failure in the alert only', () => {
		expect(formFailure(new Error('x is undefined'))).toEqual({
			fields: {},
			message: API_ERROR_MESSAGES.INTERNAL_ERROR
		});
	});
});

describe('pageFailure', () => {
	const api = (status: number, key: string) =>
		new ApiError({ status, key, message: messageForKey(key) });

	it.each([
		[api(404, 'NOT_FOUND'), 404, API_ERROR_MESSAGES.NOT_FOUND],
		[api(0, 'NETWORK'), 503, API_ERROR_MESSAGES.NETWORK],
		[api(403, 'FORBIDDEN'), 403, API_ERROR_MESSAGES.FORBIDDEN],
		[api(200, 'SALE_INVOICED'), 500, API_ERROR_MESSAGES.SALE_INVOICED],
		[new Error('boom'), 500, 'boom'],
		['plain text', 500, 'plain text']
	])('%o → %i', (failure, status, message) => {
		expect(pageFailure(failure)).toEqual({ status, message });
	});
});
