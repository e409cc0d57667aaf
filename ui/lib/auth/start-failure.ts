// Why the authentication service's client could not be loaded at start, in
// words the user can act on.
import { isAuthNetworkFailure } from './messages';
import { isSecretStoreError } from './secret-store-error';

export type StartFailureCause = 'secret-store' | 'unreachable' | 'other';

export interface StartFailure {
	cause: StartFailureCause;
	heading: string;
	text: string;
	/** The credential store's own text, for a secret-store failure. */
	detail: string | null;
}

const TEXTS: Record<StartFailureCause, { heading: string; text: string }> = {
	'secret-store': {
		heading: 'Anahtar deposuna ulaşılamadı',
		text: 'Ledgora oturumunuzu bu bilgisayarın anahtar deposunda saklar ve şu an oraya ulaşamıyor. Anahtar deposunun çalıştığından ve kilidinin açık olduğundan emin olup tekrar deneyin.'
	},
	unreachable: {
		heading: 'Giriş hizmetine ulaşılamadı',
		text: 'Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.'
	},
	other: {
		heading: 'Ledgora başlatılamadı',
		text: 'Giriş hizmeti beklenmeyen bir hata verdi. Lütfen tekrar deneyin.'
	}
};

export function startFailure(error: unknown): StartFailure {
	if (isSecretStoreError(error)) {
		return { cause: 'secret-store', ...TEXTS['secret-store'], detail: error.detail };
	}
	const cause = isAuthNetworkFailure(error) ? 'unreachable' : 'other';
	return { cause, ...TEXTS[cause], detail: null };
}
