// The pinned auth client library, loaded in a real browser engine, against a
// running ledgora-server: every operation the program relies on must work
// with the library's own parsing of our answers.
import assert from 'node:assert/strict';
import { createPublicKey, createVerify } from 'node:crypto';
import { after, before, describe, test } from 'node:test';
import {
	demoPassword,
	launchBrowser,
	lastCode,
	startPageServer,
	startStack,
	ticketFor
} from './harness.mjs';

let stack;
let pages;
let browser;
let page;

// Runs in the page: signs in with a ticket and activates the session.
async function signInInPage(ticket, organizationId) {
	return page.evaluate(
		async ({ ticket, organizationId }) => {
			const signIn = await window.clerk.client.signIn.create({ strategy: 'ticket', ticket });
			await window.clerk.setActive({
				session: signIn.createdSessionId,
				organization: organizationId
			});
			return { status: signIn.status, sessionId: signIn.createdSessionId };
		},
		{ ticket, organizationId }
	);
}

async function openPage() {
	page = await browser.context.newPage();
	await page.goto(pages.url);
	await page.evaluate((pk) => window.startClerk(pk), stack.publishableKey);
}

function verifyJwt(jwt, jwks) {
	const [h, p, s] = jwt.split('.');
	const header = JSON.parse(Buffer.from(h, 'base64url'));
	const jwk = jwks.keys.find((k) => k.kid === header.kid);
	assert.ok(jwk, 'the token names a published key');
	const ok = createVerify('RSA-SHA256')
		.update(`${h}.${p}`)
		.verify(createPublicKey({ key: jwk, format: 'jwk' }), Buffer.from(s, 'base64url'));
	assert.ok(ok, 'signature verifies with the JWKS');
	return JSON.parse(Buffer.from(p, 'base64url'));
}

describe('auth client library against the auth listener', () => {
	before(async () => {
		stack = await startStack(['--reverification-max-age', '3']);
		pages = await startPageServer();
		browser = await launchBrowser(stack);
		await openPage();
	});

	after(async () => {
		await browser?.close();
		pages?.close();
		const code = await stack?.stop();
		assert.equal(code, 0, 'the server stops cleanly on SIGTERM');
	});

	test('loads without a client token: no user, no session', async () => {
		const state = await page.evaluate(() => ({
			loaded: window.clerk.loaded,
			user: window.clerk.user ?? null,
			sessions: window.clerk.client.sessions.length
		}));
		assert.equal(state.loaded, true);
		assert.equal(state.user, null);
		assert.equal(state.sessions, 0);
	});

	test('a ticket from the browser sign-in signs in and opens the organization', async () => {
		const { ticket, organizationId } = await ticketFor(stack, 'ayse@ledgora.test');
		const result = await signInInPage(ticket, organizationId);
		assert.equal(result.status, 'complete');
		const state = await page.evaluate(() => ({
			user: window.clerk.user?.firstName,
			email: window.clerk.user?.primaryEmailAddress?.emailAddress,
			org: window.clerk.organization?.name,
			role: window.clerk.user?.organizationMemberships?.[0]?.role,
			task: window.clerk.session?.currentTask?.key ?? null,
			stored: localStorage.getItem('clerk-client-token')?.length ?? 0
		}));
		assert.deepEqual(state.user, 'Ayşe');
		assert.equal(state.email, 'ayse@ledgora.test');
		assert.equal(state.org, 'Yılmaz Fındık');
		assert.equal(state.role, 'org:admin');
		assert.equal(state.task, null);
		assert.ok(state.stored > 20, 'the client token was stored from the authorization header');
	});

	test('a used ticket is refused with ticket_invalid', async () => {
		const { ticket } = await ticketFor(stack, 'mehmet@ledgora.test');
		// Raw requests from the page: a fresh client (no token) each time.
		const err = await page.evaluate(async (ticket) => {
			const url = 'https://' + window.clerk.frontendApi + '/v1/client/sign_ins?_is_native=1';
			const post = () =>
				fetch(url, { method: 'POST', body: new URLSearchParams({ strategy: 'ticket', ticket }) });
			const first = await (await post()).json();
			const again = await post();
			return {
				first: first.client?.sessions?.length ?? 0,
				status: again.status,
				body: await again.json()
			};
		}, ticket);
		assert.equal(err.first, 1, 'a fresh client signs in with the ticket');
		assert.equal(err.body.errors[0].code, 'ticket_invalid');
		assert.equal(err.body.errors[0].meta.param_name, 'ticket');
	});

	test('getToken gives an RS256 token with the session, user and organization, verified with the JWKS', async () => {
		const { jwt, sessionId, userId, orgId } = await page.evaluate(async () => ({
			jwt: await window.clerk.session.getToken(),
			sessionId: window.clerk.session.id,
			userId: window.clerk.user.id,
			orgId: window.clerk.organization.id
		}));
		const jwks = await page.evaluate(async () =>
			(await fetch('https://' + window.clerk.frontendApi + '/v1/jwks')).json()
		);
		const claims = verifyJwt(jwt, jwks);
		assert.equal(claims.sid, sessionId);
		assert.equal(claims.sub, userId);
		assert.equal(claims.org_id, orgId);
		assert.equal(claims.org_role, 'org:admin');
		assert.ok(claims.exp - claims.iat >= 30 && claims.exp - claims.iat <= 120);
	});

	test('the user lists memberships and invitations with totals', async () => {
		const lists = await page.evaluate(async () => {
			const m = await window.clerk.user.getOrganizationMemberships({ pageSize: 50 });
			const i = await window.clerk.user.getOrganizationInvitations({
				status: 'pending',
				pageSize: 50
			});
			return {
				memberships: m.total_count,
				name: m.data[0]?.organization.name,
				invitations: i.total_count
			};
		});
		assert.deepEqual(lists, { memberships: 1, name: 'Yılmaz Fındık', invitations: 0 });
	});

	test('the organization answers roles, members and invitations; inviting and revoking work', async () => {
		const result = await page.evaluate(async () => {
			const org = window.clerk.organization;
			const roles = await org.getRoles({ pageSize: 20 });
			const members = await org.getMemberships({ pageSize: 100 });
			const invited = await org.inviteMembers({
				emailAddresses: ['yeni@ledgora.test', 'iki@ledgora.test'],
				role: 'org:member'
			});
			const pending = await org.getInvitations({ status: ['pending'], pageSize: 100 });
			await invited[0].revoke();
			const after = await org.getInvitations({ status: ['pending'], pageSize: 100 });
			let duplicate = null;
			try {
				await org.inviteMembers({ emailAddresses: ['iki@ledgora.test'], role: 'org:member' });
			} catch (e) {
				duplicate = window.errorOf(e);
			}
			return {
				roles: roles.data.map((r) => r.key),
				members: members.total_count,
				identifiers: members.data.map((m) => m.publicUserData.identifier).sort(),
				invited: invited.length,
				pending: pending.total_count,
				after: after.total_count,
				duplicate
			};
		});
		assert.deepEqual(result.roles, ['org:admin', 'org:member']);
		assert.equal(result.members, 3);
		assert.deepEqual(result.identifiers, [
			'ayse@ledgora.test',
			'fatma@ledgora.test',
			'mehmet@ledgora.test'
		]);
		assert.equal(result.invited, 2);
		assert.equal(result.pending, 3, 'two new invitations beside the seeded one');
		assert.equal(result.after, 2);
		assert.deepEqual(result.duplicate.codes, ['duplicate_record']);
	});

	test('a role change that would leave no administrator is refused', async () => {
		const err = await page.evaluate(async () => {
			try {
				await window.clerk.organization.updateMember({
					userId: window.clerk.user.id,
					role: 'org:member'
				});
				return null;
			} catch (e) {
				return window.errorOf(e);
			}
		});
		assert.deepEqual(err.codes, ['organization_minimum_permissions_needed']);
	});

	test('the user updates the profile', async () => {
		const name = await page.evaluate(async () => {
			await window.clerk.user.update({ firstName: 'Ayşe Nur', lastName: 'Yılmaz' });
			return window.clerk.user.firstName;
		});
		assert.equal(name, 'Ayşe Nur');
	});

	test('profile image and organization logo upload as the library sends them, and come off again', async () => {
		const result = await page.evaluate(async () => {
			const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4]);
			const file = new File([png], 'foto.png', { type: 'image/png' });
			await window.clerk.user.setProfileImage({ file });
			await window.clerk.user.reload();
			const served = await fetch(window.clerk.user.imageUrl);
			const bytes = new Uint8Array(await served.arrayBuffer()).length;
			const withImage = window.clerk.user.hasImage;
			await window.clerk.user.setProfileImage({ file: null });
			await window.clerk.user.reload();
			const logo = await window.clerk.organization.setLogo({ file });
			const cleared = await window.clerk.organization.setLogo({ file: null });
			const wrong = await window.clerk.user
				.setProfileImage({ file: new File(['<svg/>'], 'x.svg', { type: 'image/svg+xml' }) })
				.catch(window.errorOf);
			return {
				withImage,
				bytes,
				after: window.clerk.user.hasImage,
				logo: logo.hasImage,
				cleared: cleared.hasImage,
				wrong: wrong.codes
			};
		});
		assert.deepEqual(result, {
			withImage: true,
			bytes: 12,
			after: false,
			logo: true,
			cleared: false,
			wrong: ['avatar_file_type_invalid']
		});
	});

	test('a password change needs re-verification, then succeeds and the new password signs in', async () => {
		await new Promise((r) => setTimeout(r, 3500)); // let the sign-in verification age past 3 s
		const result = await page.evaluate(async (password) => {
			const change = () =>
				window.clerk.user.updatePassword({
					currentPassword: password,
					newPassword: 'Yeni.Sifre.2025',
					signOutOfOtherSessions: true
				});
			let first = null;
			try {
				await change();
			} catch (e) {
				first = window.errorOf(e);
			}
			const verification = await window.clerk.session.startVerification({ level: 'first_factor' });
			const strategies = verification.supportedFirstFactors.map((f) => f.strategy);
			let wrong = null;
			try {
				await window.clerk.session.attemptFirstFactorVerification({
					strategy: 'password',
					password: 'yanlis-sifre'
				});
			} catch (e) {
				wrong = window.errorOf(e);
			}
			const done = await window.clerk.session.attemptFirstFactorVerification({
				strategy: 'password',
				password
			});
			await change();
			return { first, strategies, wrong, status: done.status };
		}, demoPassword);
		assert.deepEqual(result.first.codes, ['session_reverification_required']);
		assert.deepEqual(result.strategies, ['password', 'email_code']);
		assert.deepEqual(result.wrong.codes, ['form_password_incorrect']);
		assert.equal(result.status, 'complete');
		const again = await ticketFor(stack, 'ayse@ledgora.test', 'Yeni.Sifre.2025');
		assert.ok(again.ticket);
	});

	test('re-verification by e-mail code reads the code from the outbox', async () => {
		const prepared = await page.evaluate(async () => {
			const v = await window.clerk.session.startVerification({ level: 'first_factor' });
			const factor = v.supportedFirstFactors.find((f) => f.strategy === 'email_code');
			await window.clerk.session.prepareFirstFactorVerification({
				strategy: 'email_code',
				emailAddressId: factor.emailAddressId
			});
			return factor.safeIdentifier;
		});
		assert.equal(prepared, 'a***@ledgora.test');
		const code = lastCode(stack, 'ayse@ledgora.test', 'reverification');
		const status = await page.evaluate(async (code) => {
			const wrong = await window.clerk.session
				.attemptFirstFactorVerification({
					strategy: 'email_code',
					code: '000000' === code ? '111111' : '000000'
				})
				.catch(window.errorOf);
			const right = await window.clerk.session.attemptFirstFactorVerification({
				strategy: 'email_code',
				code
			});
			return { wrong: wrong.codes, right: right.status };
		}, code);
		assert.deepEqual(status, { wrong: ['form_code_incorrect'], right: 'complete' });
	});

	test('an added address is verified with the mailed code, made primary and the old one removed', async () => {
		const password = 'Yeni.Sifre.2025';
		const added = await page.evaluate(async (password) => {
			const email = await window.withReverification(
				() => window.clerk.user.createEmailAddress({ email: 'ayse.yeni@ledgora.test' }),
				password
			);
			await email.prepareVerification({ strategy: 'email_code' });
			return { id: email.id, status: email.verification.status };
		}, password);
		assert.equal(added.status, 'unverified');
		const code = lastCode(stack, 'ayse.yeni@ledgora.test', 'email_verification');
		const result = await page.evaluate(
			async ({ id, code, password }) => {
				await window.clerk.user.reload();
				const email = window.clerk.user.emailAddresses.find((e) => e.id === id);
				const verified = await email.attemptVerification({ code });
				const oldPrimary = window.clerk.user.primaryEmailAddress;
				await window.withReverification(
					() => window.clerk.user.update({ primaryEmailAddressId: id }),
					password
				);
				const primary = window.clerk.user.primaryEmailAddress?.emailAddress;
				await window.withReverification(() => oldPrimary.destroy(), password);
				await window.clerk.user.reload();
				return {
					verified: verified.verification.status,
					primary,
					left: window.clerk.user.emailAddresses.map((e) => e.emailAddress)
				};
			},
			{ ...added, code, password }
		);
		assert.deepEqual(result, {
			verified: 'verified',
			primary: 'ayse.yeni@ledgora.test',
			left: ['ayse.yeni@ledgora.test']
		});
	});

	test('the active sessions list describes this browser', async () => {
		const sessions = await page.evaluate(async () => {
			const list = await window.clerk.user.getSessions();
			return list.map((s) => ({
				id: s.id,
				status: s.status,
				browser: s.latestActivity?.browserName
			}));
		});
		const current = await page.evaluate(() => window.clerk.session.id);
		const mine = sessions.find((s) => s.id === current);
		assert.ok(mine, 'the current session is listed');
		assert.equal(mine.status, 'active');
		assert.equal(mine.browser, 'Chrome');
	});

	test('after a reload the stored client token alone resumes the session', async () => {
		const before = await page.evaluate(() => window.clerk.session.id);
		await page.reload();
		await page.evaluate((pk) => window.startClerk(pk), stack.publishableKey);
		const after = await page.evaluate(() => ({
			session: window.clerk.client.signedInSessions[0]?.id,
			user: window.clerk.client.signedInSessions[0]?.user?.firstName
		}));
		assert.equal(after.session, before);
		assert.equal(after.user, 'Ayşe Nur');
	});

	test('signing out ends the session at the service', async () => {
		const state = await page.evaluate(async () => {
			await window.clerk.signOut();
			return {
				user: window.clerk.user ?? null,
				sessions: window.clerk.client?.signedInSessions.length ?? 0
			};
		});
		assert.deepEqual(state, { user: null, sessions: 0 });
	});

	test('an invited user has the choose-organization task, accepts and activates the organization', async () => {
		const { ticket, organizationId } = await ticketFor(stack, 'zeynep@ledgora.test');
		assert.equal(organizationId, null);
		const result = await page.evaluate(async (ticket) => {
			const signIn = await window.clerk.client.signIn.create({ strategy: 'ticket', ticket });
			await window.clerk.setActive({ session: signIn.createdSessionId });
			const session = window.clerk.client.sessions.find((s) => s.id === signIn.createdSessionId);
			const task = session.currentTask?.key ?? null;
			const invitations = await session.user.getOrganizationInvitations({ status: 'pending' });
			const invitation = invitations.data[0];
			await invitation.accept();
			await session.user.reload();
			await window.clerk.setActive({
				session: session.id,
				organization: invitation.publicOrganizationData.id
			});
			return {
				status: signIn.status,
				task,
				invitations: invitations.total_count,
				org: window.clerk.organization?.name,
				after: window.clerk.session?.currentTask?.key ?? null
			};
		}, ticket);
		assert.deepEqual(result, {
			status: 'complete',
			task: 'choose-organization',
			invitations: 1,
			org: 'Yılmaz Fındık',
			after: null
		});
		await page.evaluate(() => window.clerk.signOut());
	});

	test('a user without organization creates one within the limit', async () => {
		const { ticket } = await ticketFor(stack, 'ali@ledgora.test');
		const result = await page.evaluate(async (ticket) => {
			const signIn = await window.clerk.client.signIn.create({ strategy: 'ticket', ticket });
			await window.clerk.setActive({ session: signIn.createdSessionId });
			const user = window.clerk.client.sessions.find((s) => s.id === signIn.createdSessionId).user;
			const canCreate = [user.createOrganizationEnabled, user.createOrganizationsLimit];
			const org = await window.clerk.createOrganization({ name: 'Çelik Tarım' });
			await window.clerk.setActive({ session: signIn.createdSessionId, organization: org.id });
			const second = await window.clerk
				.createOrganization({ name: 'İkinci' })
				.catch(window.errorOf);
			const blank = await window.clerk.createOrganization({ name: '   ' }).catch(window.errorOf);
			return {
				canCreate,
				org: window.clerk.organization?.name,
				role: window.clerk.user.organizationMemberships[0]?.role,
				second: second.codes,
				blank
			};
		}, ticket);
		assert.deepEqual(result.canCreate, [true, 1]);
		assert.equal(result.org, 'Çelik Tarım');
		assert.equal(result.role, 'org:admin');
		assert.deepEqual(result.second, ['organization_creation_limit_exceeded']);
		assert.deepEqual(result.blank.codes, ['form_param_nil']);
		assert.deepEqual(result.blank.params, ['name']);
		await page.evaluate(() => window.clerk.signOut());
	});

	test('a user who must reset the password gets the reset-password task until the password changes', async () => {
		const { ticket } = await ticketFor(stack, 'fatma@ledgora.test');
		const result = await page.evaluate(
			async ({ ticket, password }) => {
				const signIn = await window.clerk.client.signIn.create({ strategy: 'ticket', ticket });
				const session = () =>
					window.clerk.client.sessions.find((s) => s.id === signIn.createdSessionId);
				const before = session().tasks.map((t) => t.key);
				const short = await session()
					.user.updatePassword({ currentPassword: password, newPassword: 'kisa' })
					.catch(window.errorOf);
				await session().user.updatePassword({
					currentPassword: password,
					newPassword: 'Fatma.Yeni.2025',
					signOutOfOtherSessions: true
				});
				await window.clerk.client.reload();
				return {
					before,
					short: short.codes,
					shortParam: short.params,
					after: (session().tasks ?? []).map((t) => t.key)
				};
			},
			{ ticket, password: demoPassword }
		);
		assert.deepEqual(result.before, ['reset-password']);
		assert.deepEqual(result.short, ['form_password_length_too_short']);
		assert.deepEqual(result.shortParam, ['new_password']);
		assert.deepEqual(result.after, [], 'the single membership becomes active; no task remains');
	});
	test('leaving, removing a member, revoking a device, deleting the organization and the account', async () => {
		await page.evaluate(() => window.clerk.signOut());
		const mehmet = await ticketFor(stack, 'mehmet@ledgora.test');
		const left = await page.evaluate(async ({ ticket, organizationId }) => {
			const signIn = await window.clerk.client.signIn.create({ strategy: 'ticket', ticket });
			await window.clerk.setActive({
				session: signIn.createdSessionId,
				organization: organizationId
			});
			await window.clerk.user.leaveOrganization(organizationId);
			await window.clerk.user.reload();
			const count = window.clerk.user.organizationMemberships.length;
			await window.clerk.signOut();
			return count;
		}, mehmet);
		assert.equal(left, 0);

		const password = 'Yeni.Sifre.2025';
		const ayse = await ticketFor(stack, 'ayse.yeni@ledgora.test', password);
		const other = await ticketFor(stack, 'ayse.yeni@ledgora.test', password);
		const result = await page.evaluate(
			async ({ ayse, other, password }) => {
				// A second device: a fresh client signs in with its own ticket.
				await fetch('https://' + window.clerk.frontendApi + '/v1/client/sign_ins?_is_native=1', {
					method: 'POST',
					body: new URLSearchParams({ strategy: 'ticket', ticket: other.ticket })
				});
				const signIn = await window.clerk.client.signIn.create({
					strategy: 'ticket',
					ticket: ayse.ticket
				});
				await window.clerk.setActive({
					session: signIn.createdSessionId,
					organization: ayse.organizationId
				});
				const org = window.clerk.organization;
				const members = await org.getMemberships({ pageSize: 100 });
				const fatma = members.data.find(
					(m) => m.publicUserData.identifier === 'fatma@ledgora.test'
				);
				await org.removeMember(fatma.publicUserData.userId);
				const remaining = (await org.getMemberships({ pageSize: 100 })).total_count;
				const sessions = await window.clerk.user.getSessions();
				const device = sessions.find((s) => s.id !== window.clerk.session.id);
				await window.withReverification(() => device.revoke(), password);
				const afterRevoke = (await window.clerk.user.getSessions()).length;
				await window.withReverification(() => org.destroy(), password);
				await window.clerk.user.reload();
				const orgsLeft = window.clerk.user.organizationMemberships.length;
				await window.withReverification(() => window.clerk.user.delete(), password);
				await window.clerk.client.reload().catch(() => null);
				return {
					remaining,
					sessions: sessions.length,
					afterRevoke,
					orgsLeft,
					signedIn: window.clerk.client?.signedInSessions.length ?? 0
				};
			},
			{ ayse, other, password }
		);
		assert.deepEqual(result, {
			remaining: 2,
			sessions: 2,
			afterRevoke: 1,
			orgsLeft: 0,
			signedIn: 0
		});
		await assert.rejects(
			ticketFor(stack, 'ayse.yeni@ledgora.test', password),
			/authorize answered 401/
		);
	});
});
