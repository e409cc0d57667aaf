import { describe, expect, it } from 'vitest';
import { accountView, type AccountSource } from './account-view';

const user = (over: Partial<AccountSource> = {}): AccountSource => ({
	firstName: 'Ayşe',
	lastName: null,
	username: null,
	imageUrl: 'https://img/ayse',
	hasImage: false,
	primaryEmailAddressId: 'e1',
	emailAddresses: [
		{ id: 'e1', emailAddress: 'ayse@ledgora.test', verification: { status: 'verified' } },
		{ id: 'e2', emailAddress: 'ayse@posta.test', verification: { status: 'unverified' } },
		{ id: 'e3', emailAddress: 'eski@posta.test', verification: null }
	],
	passwordEnabled: true,
	externalAccounts: [],
	deleteSelfEnabled: true,
	...over
});

describe('accountView', () => {
	it('marks the primary and the verified addresses', () => {
		expect(accountView(user())!.emails).toEqual([
			{ id: 'e1', address: 'ayse@ledgora.test', verified: true, primary: true },
			{ id: 'e2', address: 'ayse@posta.test', verified: false, primary: false },
			{ id: 'e3', address: 'eski@posta.test', verified: false, primary: false }
		]);
	});

	it('finds the Google link among the external accounts', () => {
		const view = accountView(
			user({
				externalAccounts: [
					{ id: 'x1', provider: 'github', emailAddress: 'a@git.test' },
					{ id: 'x2', provider: 'google', emailAddress: 'ayse@gmail.test' }
				]
			})
		);
		expect(view!.google).toEqual({ id: 'x2', emailAddress: 'ayse@gmail.test' });
		expect(accountView(user())!.google).toBeNull();
	});

	it('fills absent names with empty text and answers null without a user', () => {
		expect(accountView(user())).toMatchObject({ firstName: 'Ayşe', lastName: '', username: '' });
		expect(accountView(null)).toBeNull();
	});
});
