import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { SecretStoreError } from './secret-store-error';
import { startFailure } from './start-failure';
import StartFailureView from './start-failure-view.svelte';
import { transportFailure } from './test-failures';

describe('start failure view', () => {
	it('shows the secret store’s cause with its own text and starts again on “Tekrar dene”', async () => {
		const retry = vi.fn();
		const detail = 'Cannot create an item in a locked collection';
		render(StartFailureView, {
			props: { failure: startFailure(new SecretStoreError('read', detail)), retry }
		});
		expect(
			screen.getByRole('heading', { name: 'Anahtar deposuna ulaşılamadı' })
		).toBeInTheDocument();
		expect(screen.getByText(detail)).toBeInTheDocument();
		expect(screen.getByTestId('root-error')).toHaveAttribute('data-cause', 'secret-store');
		expect(document.title).toBe('Anahtar deposuna ulaşılamadı · Ledgora');
		await userEvent.setup().click(screen.getByRole('button', { name: 'Tekrar dene' }));
		expect(retry).toHaveBeenCalledOnce();
	});

	it('says the service cannot be reached, without a detail line', () => {
		render(StartFailureView, { props: { failure: startFailure(transportFailure()) } });
		expect(
			screen.getByRole('heading', { name: 'Giriş hizmetine ulaşılamadı' })
		).toBeInTheDocument();
		expect(
			screen.getByText('Bağlantı kurulamadı. İnternetinizi kontrol edip tekrar deneyin.')
		).toBeInTheDocument();
		expect(screen.getByTestId('root-error').querySelectorAll('p')).toHaveLength(1);
	});
});
