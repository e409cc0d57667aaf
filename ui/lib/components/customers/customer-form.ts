// The customer form's values, how they start, and the checks made before saving.

import type { Counterparty, CounterpartyKind } from '$lib/ledger';

export interface CustomerFormValues {
	kind: CounterpartyKind;
	companyName: string;
	taxNumber: string;
	taxOffice: string;
	firstName: string;
	lastName: string;
	phone: string;
	nationalId: string;
	address: string;
	notes: string;
}

const blank: Omit<CustomerFormValues, 'kind'> = {
	companyName: '',
	taxNumber: '',
	taxOffice: '',
	firstName: '',
	lastName: '',
	phone: '',
	nationalId: '',
	address: '',
	notes: ''
};

/**
 * A new customer named by a search text: "Bir İki Üç" gives the first name
 * "Bir", the last name "İki Üç" and, should the kind become company, the title.
 */
export function valuesFromName(initialName: string | null | undefined): CustomerFormValues {
	const name = (initialName ?? '').trim();
	const [first = '', ...rest] = name === '' ? [] : name.split(/\s+/);
	return {
		...blank,
		kind: 'person',
		firstName: first,
		lastName: rest.join(' '),
		companyName: name
	};
}

export function valuesFromCustomer(c: Counterparty): CustomerFormValues {
	return {
		kind: c.kind,
		companyName: c.companyName ?? '',
		taxNumber: c.taxNumber ?? '',
		taxOffice: c.taxOffice ?? '',
		firstName: c.firstName ?? '',
		lastName: c.lastName ?? '',
		phone: c.phone ?? '',
		nationalId: c.nationalId ?? '',
		address: c.address ?? '',
		notes: c.notes ?? ''
	};
}

/** Whether an existing customer's extra fields start expanded. */
export function startsExpanded(c: Counterparty): boolean {
	return !!(c.nationalId || c.address || c.notes || (c.kind === 'company' && c.firstName));
}

/** Field errors by field name; empty when the form may be sent. */
export function validateCustomer(v: CustomerFormValues): Record<string, string> {
	const errors: Record<string, string> = {};
	const taxNumber = v.taxNumber.trim();
	const nationalId = v.nationalId.trim();
	if (v.kind === 'company') {
		if (v.companyName.trim() === '') errors.companyName = 'Şirket unvanını yazın.';
		if (taxNumber !== '' && !/^\d{10,11}$/.test(taxNumber)) {
			errors.taxNumber = 'Vergi no 10 (ya da 11) haneli olmalı.';
		}
	} else {
		if (v.firstName.trim() === '') errors.firstName = 'Adı yazın.';
		if (v.lastName.trim() === '') errors.lastName = 'Soyadı yazın.';
	}
	if (nationalId !== '' && !/^\d{11}$/.test(nationalId)) {
		errors.nationalId = 'TC kimlik no 11 haneli olmalı.';
	}
	return errors;
}
