import { isHttpError } from '@sveltejs/kit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { configureApi } from '$lib/api';
import { fakeFetch, json } from '$lib/api/fake-fetch';
import { load } from './+page';

const run = (id: string) =>
	(load as unknown as (e: unknown) => Promise<{ invoice: unknown }>)({ params: { id } });

const refusal = (status: number, key: string) => json(status, { error: { key, message: key } });

describe('invoice load', () => {
	beforeEach(() => configureApi({ baseUrl: 'http://api.test', getToken: async () => 't' }));
	afterEach(() => vi.unstubAllGlobals());

	it('reads the invoice by its id', async () => {
		const invoice = { id: 'inv-1', invoiceNo: 'A-1', sales: [] };
		const { requests } = fakeFetch(json(200, { data: invoice }));
		await expect(run('inv-1')).resolves.toEqual({ invoice });
		expect(requests[0].url).toBe('http://api.test/api/v1/invoices/inv-1');
	});

	it.each([
		[refusal(404, 'INVOICE_NOT_FOUND'), 404, 'Fatura bulunamadı. Silinmiş olabilir.'],
		[refusal(400, 'INVALID_ID'), 404, 'Fatura bulunamadı. Silinmiş olabilir.'],
		[refusal(403, 'FORBIDDEN'), 403, 'Bu işlem için yetkiniz yok.'],
		[
			new TypeError('offline'),
			503,
			'Sunucuya ulaşılamadı. İnternet bağlantınızı kontrol edip tekrar deneyin.'
		]
	])('shows the error page (%#)', async (answer, status, message) => {
		fakeFetch(answer);
		const failure = await run('inv-1').catch((e: unknown) => e);
		expect(isHttpError(failure)).toBe(true);
		expect(failure).toMatchObject({ status, body: { message } });
	});
});
