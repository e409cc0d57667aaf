import { render, screen } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it } from 'vitest';
import FormErrorAlert from './form-error-alert.svelte';

describe('form error alert', () => {
	it.each([null, undefined, ''])('shows nothing for the message %j', (message) => {
		const { container } = render(FormErrorAlert, { message });
		expect(container.querySelector('[role="alert"]')).toBeNull();
	});

	it('shows the message as the title of a destructive alert with a circled exclamation', () => {
		const message = 'Bazı alanlar hatalı. İşaretli alanları kontrol edin.';
		render(FormErrorAlert, { message });
		const alert = screen.getByRole('alert');
		expect(alert).toHaveTextContent(message);
		expect(alert).toHaveClass('text-destructive');
		expect(alert.querySelector('svg.lucide-circle-alert')).not.toBeNull();
		expect(alert.querySelector('[data-slot="alert-description"]')).toBeNull();
	});

	it('shows further content as the description', () => {
		render(FormErrorAlert, {
			message: 'Bu TC kimlik no başka bir müşteride kayıtlı.',
			children: createRawSnippet(() => ({ render: () => '<span>Kayıtlı müşteriyi açın.</span>' }))
		});
		const description = screen.getByRole('alert').querySelector('[data-slot="alert-description"]');
		expect(description).toHaveTextContent('Kayıtlı müşteriyi açın.');
	});
});
