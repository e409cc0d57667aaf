import { describe, expect, it } from 'vitest';
import { appGuard, onboardingGuard, signInGuard, type GuardContext } from './guards';

const url = (path: string) => new URL(path, 'ledgora://localhost');
const signedOut: GuardContext = { hasSession: false, pendingTask: null, organizationId: null };
const ready: GuardContext = { hasSession: true, pendingTask: null, organizationId: 'org_1' };

describe('appGuard', () => {
	it.each<[string, GuardContext, string, string | null]>([
		[
			'no session keeps path and query',
			signedOut,
			'/customers?x=1',
			'/sign-in?redirect_url=%2Fcustomers%3Fx%3D1'
		],
		['no session on the home page', signedOut, '/', '/sign-in?redirect_url=%2F'],
		[
			'choose-organization task',
			{ ...ready, pendingTask: 'choose-organization', organizationId: null },
			'/reports',
			'/select-organization'
		],
		[
			'reset-password task wins over an organization',
			{ ...ready, pendingTask: 'reset-password' },
			'/',
			'/reset-password'
		],
		[
			'no active organization',
			{ ...ready, organizationId: null },
			'/balances',
			'/select-organization'
		],
		['ready', ready, '/customers/42', null]
	])('%s', (_, ctx, path, expected) => {
		expect(appGuard(ctx, url(path))).toBe(expected);
	});
});

describe('signInGuard', () => {
	it.each<[string, GuardContext, string, string | null]>([
		['signed out stays', signedOut, '/sign-in?redirect_url=%2Freports', null],
		[
			'signed in goes to redirect_url',
			ready,
			'/sign-in?redirect_url=%2Ftransactions%3Fpage%3D2',
			'/transactions?page=2'
		],
		['signed in without redirect_url', ready, '/sign-in', '/'],
		['two slashes are ignored', ready, '/sign-in?redirect_url=%2F%2Fevil.example', '/'],
		[
			'a full address is ignored',
			ready,
			'/sign-in?redirect_url=https%3A%2F%2Fevil.example%2F',
			'/'
		],
		[
			'a pending task wins',
			{ ...ready, pendingTask: 'choose-organization' },
			'/sign-in?redirect_url=%2Freports',
			'/select-organization'
		]
	])('%s', (_, ctx, path, expected) => {
		expect(signInGuard(ctx, url(path))).toBe(expected);
	});
});

describe('onboardingGuard', () => {
	it('sends only the signed-out to sign-in, without redirect_url', () => {
		expect(onboardingGuard(signedOut)).toBe('/sign-in');
		expect(
			onboardingGuard({ ...ready, organizationId: null, pendingTask: 'reset-password' })
		).toBeNull();
	});
});
