import type {
	Counterparty,
	CounterpartyBody,
	CounterpartyQuery,
	StatementLine,
	StatementQuery,
	Version
} from '$lib/ledger/records';
import { apiRequest } from './client';
import type { Page } from './page';

const base = '/api/v1/counterparties';

/** Customers ("müşteri"): growers and buyers. */
export const counterparties = {
	list: async (query: CounterpartyQuery = {}) =>
		(await apiRequest<Page<Counterparty>>('GET', base, { query })).data as Page<Counterparty>,
	get: async (id: string) =>
		(await apiRequest<Counterparty>('GET', `${base}/${id}`)).data as Counterparty,
	create: async (body: CounterpartyBody) =>
		(await apiRequest<Counterparty>('POST', base, { body })).data as Counterparty,
	update: async (id: string, version: Version, body: CounterpartyBody) =>
		(await apiRequest<Counterparty>('PUT', `${base}/${id}`, { body, ifMatch: version }))
			.data as Counterparty,
	remove: async (id: string, version: Version): Promise<void> => {
		await apiRequest('DELETE', `${base}/${id}`, { ifMatch: version });
	},
	/** Oldest line first; without `from`/`to` the whole history. */
	statement: async (id: string, query: StatementQuery = {}) =>
		(await apiRequest<StatementLine[]>('GET', `${base}/${id}/statement`, { query: { ...query } }))
			.data as StatementLine[]
};
