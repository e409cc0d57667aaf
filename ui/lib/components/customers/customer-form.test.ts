import { describe, expect, it } from 'vitest';
import type { Counterparty } from '$lib/ledger';
import { startsExpanded, validateCustomer, valuesFromName } from './customer-form';

const person = valuesFromName('Ali Veli');
const company = { ...valuesFromName(''), kind: 'company' as const, companyName: 'Fabrika A.Ş.' };

describe('customer form checks', () => {
	it.each([
		{ name: 'a complete person', values: person, errors: {} },
		{
			name: 'a person without names',
			values: { ...person, firstName: '  ', lastName: '' },
			errors: { firstName: 'Adı yazın.', lastName: 'Soyadı yazın.' }
		},
		{ name: 'a company without a tax number', values: company, errors: {} },
		{
			name: 'a company without a title',
			values: { ...company, companyName: ' ' },
			errors: { companyName: 'Şirket unvanını yazın.' }
		},
		{
			name: 'a 9-digit tax number',
			values: { ...company, taxNumber: '123456789' },
			errors: { taxNumber: 'Vergi no 10 (ya da 11) haneli olmalı.' }
		},
		{ name: 'a 10-digit tax number', values: { ...company, taxNumber: '1234567890' }, errors: {} },
		{
			name: 'an 11-digit tax number',
			values: { ...company, taxNumber: ' 12345678901 ' },
			errors: {}
		},
		{
			name: 'a tax number with letters',
			values: { ...company, taxNumber: '12345678a0' },
			errors: { taxNumber: 'Vergi no 10 (ya da 11) haneli olmalı.' }
		},
		// A tax number left from the company kind is not checked for a person.
		{ name: 'a person with a stray tax number', values: { ...person, taxNumber: '1' }, errors: {} },
		{
			name: 'a 10-digit national ID',
			values: { ...person, nationalId: '1234567890' },
			errors: { nationalId: 'TC kimlik no 11 haneli olmalı.' }
		},
		{
			name: 'a company with a bad national ID and no title',
			values: { ...company, companyName: '', nationalId: '1234' },
			errors: {
				companyName: 'Şirket unvanını yazın.',
				nationalId: 'TC kimlik no 11 haneli olmalı.'
			}
		},
		{
			name: 'an 11-digit national ID',
			values: { ...person, nationalId: '12345678901' },
			errors: {}
		}
	])('$name', ({ values, errors }) => {
		expect(validateCustomer(values)).toEqual(errors);
	});
});

describe('customer form start', () => {
	it.each([
		{ name: 'Bir İki Üç', first: 'Bir', last: 'İki Üç', title: 'Bir İki Üç' },
		{ name: '  Ayşe   Nur  Kaya ', first: 'Ayşe', last: 'Nur Kaya', title: 'Ayşe   Nur  Kaya' },
		{ name: 'Mehmet', first: 'Mehmet', last: '', title: 'Mehmet' },
		{ name: '', first: '', last: '', title: '' }
	])('a new customer named "$name"', ({ name, first, last, title }) => {
		const v = valuesFromName(name);
		expect(v).toMatchObject({
			kind: 'person',
			firstName: first,
			lastName: last,
			companyName: title
		});
	});

	const base: Counterparty = {
		id: '1',
		version: 1,
		kind: 'person',
		displayName: 'x',
		balance: 0,
		deposits: []
	};
	it.each([
		{ c: base, expanded: false },
		{ c: { ...base, nationalId: '12345678901' }, expanded: true },
		{ c: { ...base, address: 'Köy' }, expanded: true },
		{ c: { ...base, notes: 'n' }, expanded: true },
		{ c: { ...base, firstName: 'Ali' }, expanded: false },
		{ c: { ...base, kind: 'company' as const, firstName: 'Ali' }, expanded: true }
	])('an existing customer starts expanded: $expanded', ({ c, expanded }) => {
		expect(startsExpanded(c)).toBe(expanded);
	});
});
