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
import { asList, asObject, asPage } from './parse';

const base = '/api/v1/counterparties';

/** Customers ("müşteri"): growers and buyers. */
export const counterparties = {
	list: async (query: CounterpartyQuery = {}): Promise<Page<Counterparty>> =>
		asPage('counterparties', (await apiRequest('GET', base, { query })).data),
	get: async (id: string): Promise<Counterparty> =>
		asObject('counterparty', (await apiRequest('GET', `${base}/${id}`)).data),
	create: async (body: CounterpartyBody): Promise<Counterparty> =>
		asObject('counterparty', (await apiRequest('POST', base, { body })).data),
	update: async (id: string, version: Version, body: CounterpartyBody): Promise<Counterparty> =>
		asObject(
			'counterparty',
			(await apiRequest('PUT', `${base}/${id}`, { body, ifMatch: version })).data
		),
	remove: async (id: string, version: Version): Promise<void> => {
		await apiRequest('DELETE', `${base}/${id}`, { ifMatch: version });
	},
	/** Oldest line first; without `from`/`to` the whole history. */
	statement: async (id: string, query: StatementQuery = {}): Promise<StatementLine[]> =>
		asList(
			'statement',
			(await apiRequest('GET', `${base}/${id}/statement`, { query: { ...query } })).data
		)
};
