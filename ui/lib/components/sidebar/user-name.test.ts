import { describe, expect, it } from 'vitest';
import { displayNameOf } from './user-name';

describe('displayNameOf', () => {
	it.each([
		[{ firstName: 'Ayşe', lastName: 'Yılmaz', username: 'ayse' }, 'Ayşe Yılmaz'],
		[{ firstName: 'Ayşe', lastName: null, username: 'ayse' }, 'Ayşe'],
		[{ firstName: '', lastName: ' ', username: 'ayse' }, 'ayse'],
		[{ firstName: null, lastName: null, username: null }, ''],
		[null, '']
	])('%j → %j', (user, name) => {
		expect(displayNameOf(user)).toBe(name);
	});
});
