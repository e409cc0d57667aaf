import { describe, expect, it } from 'vitest';
import { pathAfterActivation, safeRedirectPath, taskPath } from './paths';

describe('safeRedirectPath', () => {
	it.each([
		['/customers', '/customers'],
		['/customers?x=1#top', '/customers?x=1#top'],
		['/', '/'],
		['//evil.example/x', '/'],
		['https://evil.example/', '/'],
		['ledgora://localhost/reports', '/'],
		['customers', '/'],
		['', '/'],
		[null, '/'],
		[undefined, '/']
	])('%j → %s', (input, expected) => {
		expect(safeRedirectPath(input)).toBe(expected);
	});
});

describe('pathAfterActivation', () => {
	it.each([
		['choose-organization', '/reports', '/select-organization'],
		['reset-password', '/reports', '/reset-password'],
		[null, '/reports', '/reports'],
		[undefined, '//evil.example', '/'],
		// A task the program does not know leaves the redirect as it is.
		['setup-mfa', '/transactions', '/transactions']
	])('task %j with redirect %s → %s', (task, redirect, expected) => {
		expect(pathAfterActivation(task, redirect)).toBe(expected);
	});

	it('knows no page for no task', () => {
		expect(taskPath(null)).toBeNull();
	});
});
