import { describe, expect, it, vi } from 'vitest';
import {
	ReverificationRequests,
	isReverificationCancelled,
	withReverification
} from './reverification';
import { serviceError } from './test-failures';

const required = () => serviceError('session_reverification_required', 403);

/** An action answering the given outcomes in turn. */
function actionOf(...outcomes: (string | Error)[]) {
	return vi.fn(async () => {
		const next = outcomes.shift();
		if (next instanceof Error) throw next;
		return next;
	});
}

describe('withReverification', () => {
	it('answers a first success without asking', async () => {
		const ask = vi.fn(async () => true);
		await expect(withReverification(actionOf('done'), { request: ask })).resolves.toBe('done');
		expect(ask).not.toHaveBeenCalled();
	});

	it('retries once after the user verified', async () => {
		const action = actionOf(required(), 'done');
		await expect(withReverification(action, { request: async () => true })).resolves.toBe('done');
		expect(action).toHaveBeenCalledTimes(2);
	});

	it('passes the second demand on instead of asking again', async () => {
		const second = required();
		const action = actionOf(required(), second);
		const ask = vi.fn(async () => true);
		await expect(withReverification(action, { request: ask })).rejects.toBe(second);
		expect(ask).toHaveBeenCalledOnce();
		expect(action).toHaveBeenCalledTimes(2);
	});

	it('fails with the cancellation when the user declines, without retrying', async () => {
		const action = actionOf(required(), 'never');
		const failure = await withReverification(action, { request: async () => false }).catch(
			(e) => e
		);
		expect(isReverificationCancelled(failure)).toBe(true);
		expect(failure.message).toBe('reverification cancelled');
		expect(action).toHaveBeenCalledOnce();
	});

	it('passes other failures on unchanged', async () => {
		const other = serviceError('form_password_incorrect');
		const ask = vi.fn(async () => true);
		await expect(withReverification(actionOf(other), { request: ask })).rejects.toBe(other);
		expect(ask).not.toHaveBeenCalled();
		expect(isReverificationCancelled(other)).toBe(false);
	});
});

describe('ReverificationRequests', () => {
	it('opens, answers and tells the dialog', async () => {
		const requests = new ReverificationRequests();
		const seen: boolean[] = [];
		requests.subscribe((open) => seen.push(open));
		const answer = requests.request();
		expect(requests.open).toBe(true);
		requests.answer(true);
		await expect(answer).resolves.toBe(true);
		expect(requests.open).toBe(false);
		expect(seen).toEqual([true, false]);
	});

	it('answers a still-open request as declined when a new one comes', async () => {
		const requests = new ReverificationRequests();
		const first = requests.request();
		const second = requests.request();
		await expect(first).resolves.toBe(false);
		expect(requests.open).toBe(true);
		requests.answer(true);
		await expect(second).resolves.toBe(true);
	});

	it('ignores an answer when nothing is open', () => {
		const requests = new ReverificationRequests();
		const listener = vi.fn();
		requests.subscribe(listener);
		requests.answer(false);
		expect(listener).not.toHaveBeenCalled();
	});
});
