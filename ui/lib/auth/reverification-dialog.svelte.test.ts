import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { reverificationRequests } from './reverification';
import ReverificationDialog from './reverification-dialog.svelte';
import { serviceError } from './test-failures';

const env = vi.hoisted(() => ({ session: null as unknown }));
vi.mock('./service', () => ({ getAuthService: () => ({ session: env.session }) }));

type Factor = { strategy: string; emailAddressId?: string; safeIdentifier?: string };
const PASSWORD: Factor[] = [{ strategy: 'password' }];
const EMAIL: Factor[] = [
	{ strategy: 'email_code', emailAddressId: 'e1', safeIdentifier: 'a***@ledgora.test' }
];

/** A session whose verifications offer the given factors, answered in the order the test says. */
function fakeSession() {
	const session = {
		startVerification: vi.fn<() => Promise<{ supportedFirstFactors: Factor[] }>>(),
		prepareFirstFactorVerification: vi.fn(async () => ({})),
		attemptFirstFactorVerification: vi.fn(async () => ({ status: 'complete' }))
	};
	env.session = session;
	return session;
}

function deferred<T>() {
	let resolve!: (value: T) => void;
	const promise = new Promise<T>((r) => (resolve = r));
	return { promise, resolve };
}

afterEach(() => reverificationRequests.answer(false));

describe('re-verification dialog', () => {
	it('asks the way the newest verification says when two overlap', async () => {
		const session = fakeSession();
		const older = deferred<{ supportedFirstFactors: Factor[] }>();
		session.startVerification
			.mockReturnValueOnce(older.promise)
			.mockResolvedValueOnce({ supportedFirstFactors: PASSWORD });
		render(ReverificationDialog);
		void reverificationRequests.request();
		// A newer request declines the first and starts over.
		void reverificationRequests.request();
		expect(await screen.findByLabelText('Şifre')).toBeInTheDocument();

		older.resolve({ supportedFirstFactors: EMAIL });
		await new Promise((r) => setTimeout(r, 10));
		expect(session.prepareFirstFactorVerification).not.toHaveBeenCalled();
		expect(screen.getByLabelText('Şifre')).toBeInTheDocument();
		expect(screen.queryByText(/gönderdiğimiz kodu girin/)).toBeNull();
	});

	it('shows an error about a field it does not show in its alert', async () => {
		const session = fakeSession();
		session.startVerification.mockResolvedValue({ supportedFirstFactors: PASSWORD });
		session.attemptFirstFactorVerification.mockRejectedValue(
			serviceError('form_identifier_not_found', 422, 'identifier')
		);
		render(ReverificationDialog);
		void reverificationRequests.request();
		const user = userEvent.setup();
		await user.type(await screen.findByLabelText('Şifre'), 'secret');
		await user.click(screen.getByRole('button', { name: 'Doğrula' }));
		expect(
			await screen.findByText('Bu e-posta veya kullanıcı adıyla bir hesap bulunamadı.')
		).toBeInTheDocument();
	});

	it('keeps the password’s own error under the field', async () => {
		const session = fakeSession();
		session.startVerification.mockResolvedValue({ supportedFirstFactors: PASSWORD });
		session.attemptFirstFactorVerification.mockRejectedValue(
			serviceError('form_password_incorrect', 422, 'password')
		);
		render(ReverificationDialog);
		void reverificationRequests.request();
		const user = userEvent.setup();
		const field = await screen.findByLabelText('Şifre');
		await user.type(field, 'wrong');
		await user.click(screen.getByRole('button', { name: 'Doğrula' }));
		await waitFor(() => expect(field).toHaveAttribute('aria-invalid', 'true'));
		expect(screen.getByText('Şifre yanlış.')).toBeInTheDocument();
	});
});
