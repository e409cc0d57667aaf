// Which chosen files the image picker hands on. The service refuses other
// types and larger files too; checking here saves the upload.

export const IMAGE_TYPES: readonly string[] = [
	'image/png',
	'image/jpeg',
	'image/gif',
	'image/webp'
];
export const IMAGE_MAX_BYTES = 10 * 1024 * 1024;

export const IMAGE_HINT = 'JPG, PNG, GIF veya WEBP · en fazla 10 MB';
export const IMAGE_TYPE_ERROR = 'JPG, PNG, GIF veya WEBP bir görsel seçin.';
export const IMAGE_SIZE_ERROR = 'Görsel en fazla 10 MB olabilir.';

/** The refusal text for a chosen file, or null when it may be uploaded. */
export function imageChoiceError(file: { type: string; size: number }): string | null {
	if (!IMAGE_TYPES.includes(file.type)) return IMAGE_TYPE_ERROR;
	if (file.size > IMAGE_MAX_BYTES) return IMAGE_SIZE_ERROR;
	return null;
}
