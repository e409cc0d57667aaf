import { describe, expect, it } from 'vitest';
import { activeSessions, deviceDetail, devicePlace, deviceTitle } from './devices';

describe('device descriptions', () => {
	it.each([
		[
			{ deviceType: 'Macintosh', browserName: 'Chrome', browserVersion: '120.0.6099.71' },
			'Macintosh · Chrome 120'
		],
		[{ browserName: 'Safari', browserVersion: '17' }, 'Safari 17'],
		[{ browserName: 'Firefox' }, 'Firefox'],
		[{ deviceType: 'iPhone' }, 'iPhone'],
		[{ deviceType: ' ', browserName: '', browserVersion: '1.2' }, 'Bilinmeyen cihaz'],
		[{}, 'Bilinmeyen cihaz'],
		[null, 'Bilinmeyen cihaz']
	])('title of %o is %s', (activity, title) => {
		expect(deviceTitle(activity)).toBe(title);
	});

	it.each([
		[{ city: 'Giresun', country: 'Türkiye', ipAddress: '1.2.3.4' }, 'Giresun, Türkiye'],
		[{ country: 'Türkiye', ipAddress: '1.2.3.4' }, 'Türkiye'],
		[{ ipAddress: '1.2.3.4' }, '1.2.3.4'],
		[{}, '']
	])('place of %o is %s', (activity, place) => {
		expect(devicePlace(activity)).toBe(place);
	});

	it('shows the last activity in Istanbul time', () => {
		const session = {
			id: 's1',
			status: 'active',
			lastActiveAt: new Date('2026-12-16T07:05:00Z'),
			latestActivity: { ipAddress: '10.0.0.7' }
		};
		expect(deviceDetail(session)).toBe('10.0.0.7 · son etkinlik 16.12.2026 10:05');
	});

	it('lists only active sessions, in their order', () => {
		const list = [
			{ id: 'a', status: 'active' },
			{ id: 'b', status: 'revoked' },
			{ id: 'c', status: 'ended' },
			{ id: 'd', status: 'active' }
		];
		expect(activeSessions(list).map((s) => s.id)).toEqual(['a', 'd']);
	});
});
