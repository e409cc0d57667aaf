// A failure of the shell's secret store, kept apart from other failures so
// that the user is told the credential store is the cause, in its own words.

export type SecretStoreOperation = 'read' | 'write';

export class SecretStoreError extends Error {
	override readonly name = 'SecretStoreError';
	readonly operation: SecretStoreOperation;
	/** The credential store's own one-line text, as the shell gave it. */
	readonly detail: string;

	constructor(operation: SecretStoreOperation, detail: string) {
		super(`secret store ${operation} failed: ${detail}`);
		this.operation = operation;
		this.detail = detail;
	}
}

/** By shape rather than class, so that a second copy of this module still recognises it. */
export function isSecretStoreError(error: unknown): error is SecretStoreError {
	return (
		error instanceof Error &&
		error.name === 'SecretStoreError' &&
		typeof (error as Partial<SecretStoreError>).detail === 'string'
	);
}

/** What the user reads about a failed read or write, with the store's own text. */
export function secretStoreMessage(error: SecretStoreError): string {
	const what =
		error.operation === 'write'
			? 'Oturum bilginiz bu bilgisayarın anahtar deposuna kaydedilemedi; işlem tamamlanmadı.'
			: 'Oturum bilginiz bu bilgisayarın anahtar deposundan okunamadı.';
	return `${what} Anahtar deposunun yanıtı: ${error.detail}`;
}
