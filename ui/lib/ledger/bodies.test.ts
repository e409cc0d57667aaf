import { describe, expect, it } from 'vitest';
import { counterpartyBody, entryBodies, textOrNull } from './bodies';

describe('textOrNull', () => {
	it.each([
		['  A-17 ', 'A-17'],
		['', null],
		['  \t', null],
		[null, null],
		[undefined, null]
	])('%o → %o', (text, expected) => {
		expect(textOrNull(text)).toBe(expected);
	});
});

describe('counterpartyBody', () => {
	it('trims every text, sends blanks as null and nothing else', () => {
		const form = {
			kind: 'company' as const,
			firstName: ' Ayşe ',
			lastName: '',
			companyName: ' Fındık A.Ş. ',
			taxNumber: '1234567890',
			taxOffice: '  ',
			phone: null,
			nationalId: undefined,
			address: 'Ordu',
			notes: ' ',
			// What a form that edits a loaded record also holds.
			id: 'c1',
			version: 3,
			balance: -5
		};
		expect(counterpartyBody(form)).toStrictEqual({
			kind: 'company',
			firstName: 'Ayşe',
			lastName: null,
			companyName: 'Fındık A.Ş.',
			taxNumber: '1234567890',
			taxOffice: null,
			phone: null,
			nationalId: null,
			address: 'Ordu',
			notes: null
		});
	});

	it('never sends a company title for a person', () => {
		expect(counterpartyBody({ kind: 'person', companyName: 'Left over' }).companyName).toBeNull();
	});
});

describe('entry bodies', () => {
	// A whole entry as an edit form holds it, with untrimmed texts.
	const held = {
		id: 'e1',
		type: 'sale',
		version: 4,
		entryDate: '2025-01-05',
		voucherNo: '  12 ',
		notes: '   ',
		counterpartyId: 'c1',
		productId: 'p1',
		grossWeightKg: 1000,
		yieldRate: 52,
		payableWeightKg: 1040,
		unitPrice: 150,
		amount: 156000,
		invoiceId: null
	};
	const common = { entryDate: '2025-01-05', voucherNo: '12', notes: null };

	it.each([
		[
			'deposit',
			entryBodies.deposit(held),
			{ ...common, grossWeightKg: 1000, yieldRate: 52, counterpartyId: 'c1', productId: 'p1' }
		],
		[
			'deposit update',
			entryBodies.depositUpdate(held),
			{ ...common, grossWeightKg: 1000, yieldRate: 52 }
		],
		[
			'direct purchase',
			entryBodies.directPurchase(held),
			{
				...common,
				grossWeightKg: 1000,
				yieldRate: 52,
				counterpartyId: 'c1',
				productId: 'p1',
				unitPrice: 150
			}
		],
		[
			'purchase',
			entryBodies.purchase(held),
			{ ...common, payableWeightKg: 1040, unitPrice: 150, counterpartyId: 'c1', productId: 'p1' }
		],
		[
			'purchase update',
			entryBodies.purchaseUpdate(held),
			{ ...common, payableWeightKg: 1040, unitPrice: 150 }
		],
		[
			'sale',
			entryBodies.sale(held),
			{
				...common,
				counterpartyId: 'c1',
				grossWeightKg: 1000,
				yieldRate: 52,
				unitPrice: 150,
				productId: 'p1'
			}
		],
		[
			'sale update',
			entryBodies.saleUpdate(held),
			{ ...common, counterpartyId: 'c1', grossWeightKg: 1000, yieldRate: 52, unitPrice: 150 }
		],
		[
			'payout or collection',
			entryBodies.money(held),
			{ ...common, amount: 156000, counterpartyId: 'c1' }
		],
		['payout or collection update', entryBodies.moneyUpdate(held), { ...common, amount: 156000 }]
	])('%s carries exactly its fields', (_, body, expected) => {
		expect(body).toStrictEqual(expected);
	});

	it.each([null, undefined, 0])('sends a yield of %o as not entered', (yieldRate) => {
		expect(entryBodies.deposit({ ...held, yieldRate }).yieldRate).toBeNull();
		expect(entryBodies.saleUpdate({ ...held, yieldRate }).yieldRate).toBeNull();
	});

	it('sends a sale without a buyer with a null buyer', () => {
		expect(entryBodies.sale({ ...held, counterpartyId: null }).counterpartyId).toBeNull();
		expect(
			entryBodies.saleUpdate({ ...held, counterpartyId: undefined }).counterpartyId
		).toBeNull();
	});
});
