import { describe, expect, it } from 'vitest';
import { IMAGE_MAX_BYTES, imageChoiceError } from './image-choice';

describe('imageChoiceError', () => {
	it.each([
		{ type: 'image/png', size: 1, error: null },
		{ type: 'image/jpeg', size: IMAGE_MAX_BYTES, error: null },
		{ type: 'image/gif', size: 0, error: null },
		{ type: 'image/webp', size: 500, error: null },
		{ type: 'image/webp', size: IMAGE_MAX_BYTES + 1, error: 'Görsel en fazla 10 MB olabilir.' },
		{ type: 'image/svg+xml', size: 10, error: 'JPG, PNG, GIF veya WEBP bir görsel seçin.' },
		{ type: '', size: 10, error: 'JPG, PNG, GIF veya WEBP bir görsel seçin.' },
		// A wrong type is named before the size.
		{
			type: 'application/pdf',
			size: IMAGE_MAX_BYTES * 2,
			error: 'JPG, PNG, GIF veya WEBP bir görsel seçin.'
		}
	])('$type of $size bytes → $error', ({ type, size, error }) => {
		expect(imageChoiceError({ type, size })).toBe(error);
	});

	it('takes exactly 10 MiB as the limit', () => {
		expect(IMAGE_MAX_BYTES).toBe(10485760);
	});
});
