import type {
	CollectionBody,
	DepositBody,
	DepositUpdateBody,
	DirectPurchaseBody,
	DirectPurchaseResult,
	JournalQuery,
	LedgerEntry,
	MoneyUpdateBody,
	PayoutBody,
	PurchaseBody,
	PurchaseUpdateBody,
	SaleBody,
	SaleUpdateBody,
	Version
} from '$lib/ledger/records';
import { apiRequest } from './client';
import type { Page } from './page';
import { asObject, asPage } from './parse';

const v1 = '/api/v1';

const post = async <T>(path: string, body: unknown): Promise<T> =>
	asObject(path, (await apiRequest('POST', path, { body })).data);
const put = async (path: string, version: Version, body: unknown): Promise<LedgerEntry> =>
	asObject(path, (await apiRequest('PUT', path, { body, ifMatch: version })).data);

/** Ledger entries of every kind. A direct purchase has no update of its own. */
export const ledger = {
	recordDeposit: (body: DepositBody) => post<LedgerEntry>(`${v1}/deposits`, body),
	updateDeposit: (id: string, version: Version, body: DepositUpdateBody) =>
		put(`${v1}/deposits/${id}`, version, body),
	recordPurchase: (body: PurchaseBody) => post<LedgerEntry>(`${v1}/purchases`, body),
	updatePurchase: (id: string, version: Version, body: PurchaseUpdateBody) =>
		put(`${v1}/purchases/${id}`, version, body),
	recordDirectPurchase: (body: DirectPurchaseBody) =>
		post<DirectPurchaseResult>(`${v1}/direct-purchases`, body),
	recordSale: (body: SaleBody) => post<LedgerEntry>(`${v1}/sales`, body),
	updateSale: (id: string, version: Version, body: SaleUpdateBody) =>
		put(`${v1}/sales/${id}`, version, body),
	recordPayout: (body: PayoutBody) => post<LedgerEntry>(`${v1}/payouts`, body),
	updatePayout: (id: string, version: Version, body: MoneyUpdateBody) =>
		put(`${v1}/payouts/${id}`, version, body),
	recordCollection: (body: CollectionBody) => post<LedgerEntry>(`${v1}/collections`, body),
	updateCollection: (id: string, version: Version, body: MoneyUpdateBody) =>
		put(`${v1}/collections/${id}`, version, body),
	get: async (id: string): Promise<LedgerEntry> =>
		asObject('ledger entry', (await apiRequest('GET', `${v1}/ledger-entries/${id}`)).data),
	/** Sends If-Match only when a version is given; the screens delete whatever is current. */
	remove: async (id: string, version?: Version | null): Promise<void> => {
		await apiRequest('DELETE', `${v1}/ledger-entries/${id}`, {
			ifMatch: version ?? undefined
		});
	},
	/** Newest first. */
	journal: async (query: JournalQuery = {}): Promise<Page<LedgerEntry>> =>
		asPage('journal', (await apiRequest('GET', `${v1}/ledger-entries`, { query })).data)
};
