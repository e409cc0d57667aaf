import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import ImagePicker from './image-picker.svelte';

function fileOf(type: string, size: number, name = 'gorsel') {
	const file = new File(['x'], name, { type });
	Object.defineProperty(file, 'size', { value: size });
	return file;
}

function show(
	props: {
		hasImage?: boolean;
		onchange?: (file: File | null) => Promise<string | null | void>;
	} = {}
) {
	const onchange = vi.fn(props.onchange ?? (async () => {}));
	render(ImagePicker, {
		hasImage: props.hasImage ?? false,
		imageUrl: 'https://img.test/a',
		fallback: 'AY',
		onchange
	});
	// The chooser's accept list is checked by the picker itself, not by the test's upload.
	const user = userEvent.setup({ applyAccept: false });
	const input = screen.getByTestId('image-picker-file') as HTMLInputElement;
	return { user, input, onchange };
}

describe('image picker', () => {
	it('shows the initials and offers an upload without an image', () => {
		show();
		expect(screen.getByText('AY')).toBeInTheDocument();
		expect(screen.getByRole('button', { name: 'Görsel yükle' })).toBeEnabled();
		expect(screen.queryByRole('button', { name: 'Kaldır' })).toBeNull();
		expect(screen.getByText('JPG, PNG, GIF veya WEBP · en fazla 10 MB')).toBeInTheDocument();
		expect(screen.getByTestId('image-picker-file')).toHaveAttribute(
			'accept',
			'image/png,image/jpeg,image/gif,image/webp'
		);
	});

	it.each([
		{ type: 'image/png', size: 10485760, error: null },
		{ type: 'image/png', size: 10485761, error: 'Görsel en fazla 10 MB olabilir.' },
		{ type: 'image/svg+xml', size: 100, error: 'JPG, PNG, GIF veya WEBP bir görsel seçin.' }
	])('$type of $size bytes', async ({ type, size, error }) => {
		const { user, input, onchange } = show();
		await user.upload(input, fileOf(type, size));
		if (error) {
			expect(screen.getByText(error)).toHaveClass('text-destructive');
			expect(onchange).not.toHaveBeenCalled();
		} else {
			expect(onchange).toHaveBeenCalledWith(expect.objectContaining({ size }));
		}
		// Cleared so the same file can be chosen again.
		expect(input.value).toBe('');
	});

	it('removes with null and disables both buttons while the change runs', async () => {
		let finish: (error?: string) => void = () => {};
		const { user, onchange } = show({
			hasImage: true,
			onchange: () => new Promise<string | void>((resolve) => (finish = resolve))
		});
		expect(document.querySelector('img')).toHaveAttribute('src', 'https://img.test/a');
		await user.click(screen.getByRole('button', { name: 'Kaldır' }));
		expect(onchange).toHaveBeenCalledWith(null);
		expect(screen.getByRole('button', { name: 'Değiştir' })).toBeDisabled();
		expect(screen.getByRole('button', { name: 'Kaldır' })).toBeDisabled();
		finish('Bir sorun oluştu. Lütfen tekrar deneyin.');
		await waitFor(() => expect(screen.getByRole('button', { name: 'Kaldır' })).toBeEnabled());
		expect(screen.getByText('Bir sorun oluştu. Lütfen tekrar deneyin.')).toHaveClass(
			'text-destructive'
		);
	});
});
