import { describe, expect, it } from 'vitest';
import { MAIN_NAV, SETTINGS_NAV, isNavActive } from './nav';

const activeTitles = (path: string) =>
	[...MAIN_NAV, ...SETTINGS_NAV].filter((e) => isNavActive(e.path, path)).map((e) => e.title);

describe('active navigation entry', () => {
	it.each([
		['/', ['Panel']],
		['/customers', ['Müşteriler']],
		['/customers/abc', ['Müşteriler']],
		['/customers-archive', []],
		['/settings/account', ['Hesabım']],
		['/settings/device', ['Bu bilgisayar']],
		['/settings', []],
		['/invoices/42', ['Faturalar']]
	])('%s lights %j', (path, titles) => {
		expect(activeTitles(path)).toEqual(titles);
	});
});
