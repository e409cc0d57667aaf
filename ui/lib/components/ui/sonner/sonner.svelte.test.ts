import { render, screen, waitFor } from '@testing-library/svelte';
import { toast } from 'svelte-sonner';
import { afterEach, describe, expect, it } from 'vitest';
import Toaster from './sonner.svelte';

function toaster(): HTMLElement {
	return document.querySelector<HTMLElement>('[data-sonner-toaster]')!;
}

describe('toaster', () => {
	afterEach(() => {
		toast.dismiss();
		document.documentElement.classList.remove('dark');
	});

	it('shows notifications at the top centre, coloured by kind, each with a close button', async () => {
		render(Toaster);
		toast.success('İşlem silindi.');
		await screen.findByText('İşlem silindi.');
		expect(toaster()).toHaveAttribute('data-y-position', 'top');
		expect(toaster()).toHaveAttribute('data-x-position', 'center');
		const item = document.querySelector('[data-sonner-toast]')!;
		expect(item).toHaveAttribute('data-type', 'success');
		expect(item).toHaveAttribute('data-rich-colors', 'true');
		expect(screen.getByRole('button', { name: 'Bildirimi kapat' })).toBeInTheDocument();
	});

	it('switches with the theme of the document', async () => {
		render(Toaster);
		toast('Kaydedildi.');
		await screen.findByText('Kaydedildi.');
		expect(toaster()).toHaveAttribute('data-sonner-theme', 'light');

		document.documentElement.classList.add('dark');
		await waitFor(() => expect(toaster()).toHaveAttribute('data-sonner-theme', 'dark'));
	});
});
