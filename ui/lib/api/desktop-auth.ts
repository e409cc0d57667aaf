import { apiRequest } from './client';
import { asObject } from './parse';

export interface TicketExchangeBody {
	code: string;
	codeVerifier: string;
}

export interface TicketExchangeResult {
	/** A sign-in ticket of the authentication service. */
	ticket: string;
	/** The organization to activate. */
	organizationId: string;
}

export const desktopAuth = {
	/** Fails with DESKTOP_AUTH_CODE_INVALID for an unknown, used or expired code. */
	exchange: async (body: TicketExchangeBody): Promise<TicketExchangeResult> =>
		asObject(
			'ticket exchange',
			(await apiRequest('POST', '/api/v1/desktop-auth/tickets', { body })).data
		)
};
