import { describe, expect, it } from 'vitest';
import { SecretStoreError } from './secret-store-error';
import { startFailure } from './start-failure';
import { offlineFailure, serviceError, transportFailure } from './test-failures';

const NO_PROVIDER = 'The name org.freedesktop.secrets was not provided by any .service files';

describe('startFailure', () => {
	it.each([
		[
			'the secret store cannot be read',
			new SecretStoreError('read', NO_PROVIDER),
			{
				cause: 'secret-store',
				heading: 'Anahtar deposuna ulaşılamadı',
				text: 'Ledgora oturumunuzu bu bilgisayarın anahtar deposunda saklar ve şu an oraya ulaşamıyor. Anahtar deposunun çalıştığından ve kilidinin açık olduğundan emin olup tekrar deneyin.',
				detail: NO_PROVIDER
			}
		],
		[
			'the relay cannot reach the service',
			transportFailure(),
			{
				cause: 'unreachable',
				heading: 'Giriş hizmetine ulaşılamadı',
				text: 'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.',
				detail: null
			}
		],
		[
			'the library takes the browser for offline',
			offlineFailure(),
			expect.objectContaining({ cause: 'unreachable' })
		],
		[
			'the service answers with an error',
			serviceError('resource_not_found', 500),
			{
				cause: 'other',
				heading: 'Ledgora başlatılamadı',
				text: 'Giriş hizmeti beklenmeyen bir hata verdi. Lütfen tekrar deneyin.',
				detail: null
			}
		],
		['anything else', 'Clerk is broken', expect.objectContaining({ cause: 'other' })]
	])('names the cause when %s', (_, error, expected) => {
		expect(startFailure(error)).toEqual(expected);
	});
});
