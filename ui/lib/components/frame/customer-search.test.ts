import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '$lib/api';
import type { Counterparty } from '$lib/ledger';
import { CustomerSearch } from './customer-search';

const customer = (name: string) => ({ id: name, displayName: name }) as Counterparty;

/** A search whose answers the test releases one by one, in any order. */
function controlledSearch() {
	const pending = new Map<string, { resolve(v: Counterparty[]): void; reject(e: unknown): void }>();
	const search = vi.fn(
		(query: string) =>
			new Promise<Counterparty[]>((resolve, reject) => pending.set(query, { resolve, reject }))
	);
	return { search, pending };
}

describe('CustomerSearch', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('searches an empty query at once and a typed one 200 ms after the last change', async () => {
		const { search } = controlledSearch();
		const s = new CustomerSearch(search);
		s.schedule('');
		expect(search).toHaveBeenLastCalledWith('');
		s.schedule('a');
		s.schedule('al');
		await vi.advanceTimersByTimeAsync(199);
		expect(search).toHaveBeenCalledTimes(1);
		await vi.advanceTimersByTimeAsync(1);
		expect(search).toHaveBeenCalledTimes(2);
		expect(search).toHaveBeenLastCalledWith('al');
	});

	it('lets the newest search win when an older one answers last', async () => {
		const { search, pending } = controlledSearch();
		const s = new CustomerSearch(search);
		s.schedule('a');
		await vi.advanceTimersByTimeAsync(200);
		s.schedule('ay');
		await vi.advanceTimersByTimeAsync(200);
		pending.get('ay')!.resolve([customer('Ayşe')]);
		await vi.advanceTimersByTimeAsync(0);
		expect([s.results.map((c) => c.id), s.loading]).toEqual([['Ayşe'], false]);
		pending.get('a')!.resolve([customer('Ali'), customer('Ayşe')]);
		await vi.advanceTimersByTimeAsync(0);
		expect(s.results.map((c) => c.id)).toEqual(['Ayşe']);
	});

	it('ignores an older failure and keeps loading for the newer search', async () => {
		const { search, pending } = controlledSearch();
		const s = new CustomerSearch(search);
		s.schedule('');
		s.schedule('x');
		await vi.advanceTimersByTimeAsync(200);
		pending.get('')!.reject(new ApiError({ status: 0, key: 'NETWORK', message: 'ağ' }));
		await vi.advanceTimersByTimeAsync(0);
		expect([s.error, s.loading]).toEqual([null, true]);
	});

	it('shows the failure of the newest search and searches again on the next change', async () => {
		const { search, pending } = controlledSearch();
		const s = new CustomerSearch(search);
		s.schedule('');
		pending
			.get('')!
			.reject(new ApiError({ status: 503, key: 'X', message: 'Sunucuya ulaşılamadı.' }));
		await vi.advanceTimersByTimeAsync(0);
		expect([s.error, s.loading]).toEqual(['Sunucuya ulaşılamadı.', false]);
		s.schedule('b');
		await vi.advanceTimersByTimeAsync(200);
		expect(s.error).toBeNull();
		pending.get('b')!.resolve([customer('Burak')]);
		await vi.advanceTimersByTimeAsync(0);
		expect(s.results.map((c) => c.id)).toEqual(['Burak']);
	});

	it('drops the scheduled search when the palette closes', async () => {
		const { search } = controlledSearch();
		const s = new CustomerSearch(search);
		s.schedule('al');
		s.cancel();
		await vi.advanceTimersByTimeAsync(1000);
		expect(search).not.toHaveBeenCalled();
	});
});
