// A fetch stand-in for tests of the backend client: records every request and
// answers from a queue of canned responses.
import { vi } from 'vitest';

export interface Recorded {
	url: string;
	method: string;
	headers: Record<string, string>;
	body: string | undefined;
}

type Answer = Response | Error | ((request: Recorded, signal?: AbortSignal) => Promise<Response>);

export function json(
	status: number,
	body: unknown,
	headers: Record<string, string> = {}
): Response {
	return new Response(JSON.stringify(body), {
		status,
		headers: { 'Content-Type': 'application/json', ...headers }
	});
}

export function text(
	status: number,
	body: string | null,
	headers: Record<string, string> = {}
): Response {
	return new Response(body, { status, headers });
}

/** Installs the fake as the global fetch; answers are used in order, the last one repeats. */
export function fakeFetch(...answers: Answer[]) {
	const requests: Recorded[] = [];
	const fn = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
		const headers: Record<string, string> = {};
		new Headers(init.headers).forEach((value, name) => (headers[name] = value));
		const request: Recorded = {
			url: String(input),
			method: init.method ?? 'GET',
			headers,
			body: init.body === undefined || init.body === null ? undefined : String(init.body)
		};
		requests.push(request);
		const answer = answers[Math.min(requests.length - 1, answers.length - 1)];
		if (answer instanceof Error) throw answer;
		if (typeof answer === 'function') return answer(request, init.signal ?? undefined);
		return answer.clone();
	});
	vi.stubGlobal('fetch', fn);
	return { requests, fn };
}
