import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '$lib/native';
import {
	createRelayFetch,
	fapiHostFromPublishableKey,
	installFetchInterceptor,
	type FapiResponse
} from './fetch-interceptor';

vi.mock('$lib/native', () => ({ invoke: vi.fn() }));
const invokeMock = vi.mocked(invoke);

const HOST = '127.0.0.1:8781';
const FAPI = `https://${HOST}`;

function answer(response: Partial<FapiResponse>) {
	invokeMock.mockResolvedValueOnce({ status: 200, headers: [], body: '', ...response });
}

describe('fapiHostFromPublishableKey', () => {
	it.each([
		['pk_test_MTI3LjAuMC4xOjg3ODEk', '127.0.0.1:8781'],
		['pk_live_Y2xlcmsubGVkZ29yYS5jb20udHIk', 'clerk.ledgora.com.tr'],
		// Only one trailing "$" goes: "a$$" gives "a$".
		['pk_test_YSQk', 'a$'],
		['pk_test_Y2xlcmsuZXhhbXBsZQ==', 'clerk.example'],
		['pk_test', ''],
		['', ''],
		['pk_test_!!!not-base64', '']
	])('%s → %s', (key, host) => {
		expect(fapiHostFromPublishableKey(key)).toBe(host);
	});
});

describe('createRelayFetch', () => {
	const original = vi.fn<typeof fetch>();
	let relayFetch: typeof fetch;

	beforeEach(() => {
		invokeMock.mockReset();
		original.mockReset();
		original.mockResolvedValue(new Response('from the web view'));
		relayFetch = createRelayFetch(HOST, original);
	});

	it.each([
		['the backend API', 'http://127.0.0.1:8780/api/v1/customers'],
		['another port of the same address', 'https://127.0.0.1:8782/v1/client'],
		['the service image host', 'https://img.clerk.com/x.png'],
		['a relative URL outside a page', '/v1/client']
	])('passes %s through untouched', async (_, url) => {
		const init = { method: 'POST', body: '{"a":1}', headers: { 'x-a': '1' } };
		const response = await relayFetch(url, init);
		expect(original).toHaveBeenCalledWith(url, init);
		expect(await response.text()).toBe('from the web view');
		expect(invokeMock).not.toHaveBeenCalled();
	});

	it('leaves the body of a passed-through Request for the web view to send', async () => {
		const request = new Request('http://127.0.0.1:8780/api/v1/purchases', {
			method: 'POST',
			body: '{"kg":12}'
		});
		original.mockImplementation(async (input) => new Response(await (input as Request).text()));
		const response = await relayFetch(request);
		expect(await response.text()).toBe('{"kg":12}');
	});

	it('relays nothing when the key gave no host', async () => {
		const noHost = createRelayFetch('', original);
		for (const url of ['data:text/plain,x', 'file:///etc/hosts', `${FAPI}/v1/client`]) {
			await noHost(url);
		}
		expect(original).toHaveBeenCalledTimes(3);
		expect(invokeMock).not.toHaveBeenCalled();
	});

	it('relays a POST with its form body as bytes and all headers', async () => {
		answer({
			status: 200,
			headers: [['content-type', 'application/json']],
			body: '{"response":{}}'
		});
		const response = await relayFetch(`${FAPI}/v1/client/sign_ins?_is_native=1`, {
			method: 'POST',
			body: new URLSearchParams({ strategy: 'ticket', ticket: 'ş' }),
			headers: [
				['Authorization', 'client-token'],
				['X-Dup', 'a'],
				['x-dup', 'b']
			],
			credentials: 'omit'
		});
		expect(invokeMock).toHaveBeenCalledExactlyOnceWith('clerk_fetch', {
			request: {
				url: `${FAPI}/v1/client/sign_ins?_is_native=1`,
				method: 'POST',
				headers: [
					['authorization', 'client-token'],
					['content-type', 'application/x-www-form-urlencoded;charset=UTF-8'],
					['x-dup', 'a, b']
				],
				body: [...new TextEncoder().encode('strategy=ticket&ticket=%C5%9F')]
			}
		});
		expect(response.status).toBe(200);
		expect(response.url).toBe(`${FAPI}/v1/client/sign_ins?_is_native=1`);
		expect(response.headers.get('content-type')).toBe('application/json');
		expect(await response.json()).toEqual({ response: {} });
	});

	it.each([
		['GET', null],
		['HEAD', null],
		['DELETE', []],
		['PATCH', []]
	])('sends %s with body %j when the caller gave none', async (method, body) => {
		answer({});
		await relayFetch(new Request(`${FAPI}/v1/me`, { method }));
		expect(invokeMock.mock.calls[0][1]).toMatchObject({ request: { method, body } });
	});

	it.each([204, 205, 304])('gives status %i no body at all', async (status) => {
		answer({ status, body: 'ignored' });
		const response = await relayFetch(`${FAPI}/v1/client`);
		expect(response.status).toBe(status);
		expect(response.body).toBeNull();
	});

	it('hands error statuses and repeated headers over as a normal response', async () => {
		answer({
			status: 401,
			headers: [
				['set-cookie', '__client=a'],
				['set-cookie', '__session=b'],
				['authorization', 'new-token']
			],
			body: '{"errors":[{"code":"authentication_invalid"}]}'
		});
		const response = await relayFetch(`${FAPI}/v1/client`);
		expect(response.ok).toBe(false);
		expect(response.status).toBe(401);
		expect(response.headers.getSetCookie()).toEqual(['__client=a', '__session=b']);
		expect(response.headers.get('authorization')).toBe('new-token');
		expect(await response.json()).toEqual({ errors: [{ code: 'authentication_invalid' }] });
	});

	it("rejects with the command's error text", async () => {
		invokeMock.mockRejectedValueOnce('Could not resolve hostname: Could not resolve host: x');
		await expect(relayFetch(`${FAPI}/v1/client`)).rejects.toBe(
			'Could not resolve hostname: Could not resolve host: x'
		);
	});

	it('honours an abort before and during the relayed call', async () => {
		const before = new AbortController();
		before.abort();
		await expect(relayFetch(`${FAPI}/v1/client`, { signal: before.signal })).rejects.toMatchObject({
			name: 'AbortError'
		});
		expect(invokeMock).not.toHaveBeenCalled();

		const during = new AbortController();
		invokeMock.mockReturnValueOnce(new Promise(() => {}));
		const pending = relayFetch(`${FAPI}/v1/client`, { signal: during.signal });
		await vi.waitFor(() => expect(invokeMock).toHaveBeenCalledOnce());
		during.abort();
		await expect(pending).rejects.toMatchObject({ name: 'AbortError' });
	});
});

describe('installFetchInterceptor', () => {
	afterEach(() => invokeMock.mockReset());

	it('wraps the target fetch and puts it back', async () => {
		const original = vi.fn<typeof fetch>().mockResolvedValue(new Response('plain'));
		const target = { fetch: original as typeof fetch };
		const uninstall = installFetchInterceptor('pk_test_MTI3LjAuMC4xOjg3ODEk', target);
		expect(target.fetch).not.toBe(original);

		answer({ body: 'relayed' });
		expect(await (await target.fetch(`${FAPI}/v1/environment`)).text()).toBe('relayed');
		expect(await (await target.fetch('http://127.0.0.1:8780/api/v1/x')).text()).toBe('plain');

		uninstall();
		expect(target.fetch).toBe(original);
	});
});
