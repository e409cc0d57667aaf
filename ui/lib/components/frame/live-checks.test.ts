import { describe, expect, it } from 'vitest';
import { liveCheck, type LiveCheckInput } from './live-checks';

const shown: LiveCheckInput = {
	loaded: true,
	hasSession: true,
	rememberedOrganizationId: 'org_1',
	organizationId: 'org_1',
	currentPath: '/customers/42'
};

describe('liveCheck', () => {
	it.each<[string, Partial<LiveCheckInput>, ReturnType<typeof liveCheck>]>([
		['nothing changed', {}, { kind: 'none' }],
		['still loading', { loaded: false, hasSession: false }, { kind: 'none' }],
		[
			'session ended: sign-in with the path only',
			{ hasSession: false },
			{ kind: 'navigate', to: '/sign-in?redirect_url=%2Fcustomers%2F42' }
		],
		[
			'organization lost',
			{ organizationId: null },
			{ kind: 'navigate', to: '/select-organization' }
		],
		['another organization', { organizationId: 'org_2' }, { kind: 'reload' }]
	])('%s', (_, change, action) => {
		expect(liveCheck({ ...shown, ...change })).toEqual(action);
	});
});
