import { describe, expect, it, vi } from 'vitest';
import { ApiError, API_ERROR_MESSAGES } from '$lib/api';
import { settle } from './block';

describe('settle', () => {
	it('keeps the data of a read that answers', async () => {
		expect(await settle(Promise.resolve([1, 2]))).toEqual({ ok: true, data: [1, 2] });
	});

	it('shows an API failure as its own text and does not log it', async () => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		const refused = new ApiError({ status: 403, key: 'FORBIDDEN', message: 'Yetkiniz yok.' });
		expect(await settle(Promise.reject(refused))).toEqual({ ok: false, message: 'Yetkiniz yok.' });
		expect(log).not.toHaveBeenCalled();
		log.mockRestore();
	});

	it('turns an unexpected failure into the internal-error text and logs it', async () => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => {});
		expect(await settle(Promise.reject(new Error('bug')))).toEqual({
			ok: false,
			message: API_ERROR_MESSAGES.INTERNAL_ERROR
		});
		expect(log).toHaveBeenCalledOnce();
		log.mockRestore();
	});
});
