// The backend API as the user signed in to the program: the test borrows the
// bearer token of the page's next request to the backend, to lay down
// fixtures through the same API the program uses.

type Browser = WebdriverIO.Browser;

export const API = 'http://127.0.0.1:8780/api/v1';

/**
 * Runs `trigger` (something that makes the page call the backend) and gives
 * the Authorization header that call carried. Session tokens live a minute:
 * use it for a burst of requests, then borrow a new one.
 */
export async function borrowToken(browser: Browser, trigger: () => Promise<void>): Promise<string> {
	await browser.execute((api) => {
		const w = window as unknown as { __e2eFetch?: typeof fetch };
		w.__e2eFetch ??= window.fetch;
		const original = w.__e2eFetch;
		delete document.documentElement.dataset.e2eToken;
		window.fetch = (input, init) => {
			const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
			const auth = new Headers(init?.headers).get('Authorization');
			if (url.startsWith(api) && auth) document.documentElement.dataset.e2eToken = auth;
			return original(input, init);
		};
	}, API);
	await trigger();
	let token = '';
	await browser.waitUntil(
		async () =>
			(token = await browser.execute(() => document.documentElement.dataset.e2eToken ?? '')) !== '',
		{ timeout: 20_000, timeoutMsg: 'the page sent no token to the backend' }
	);
	return token;
}

export interface PageApi {
	get<T = unknown>(path: string): Promise<T>;
	post<T = Record<string, unknown>>(path: string, body: unknown): Promise<T>;
}

/** Calls the backend with `token`; a failed call throws with the server's answer. */
export function pageApi(token: string): PageApi {
	async function call<T>(method: string, path: string, body?: unknown): Promise<T> {
		const answer = await fetch(`${API}${path}`, {
			method,
			headers: {
				Authorization: token,
				Accept: 'application/json',
				...(body === undefined ? {} : { 'Content-Type': 'application/json' })
			},
			body: body === undefined ? undefined : JSON.stringify(body)
		});
		const text = await answer.text();
		if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status} ${text}`);
		return (JSON.parse(text) as { data: T }).data;
	}
	return {
		get: (path) => call('GET', path),
		post: (path, body) => call('POST', path, body)
	};
}
