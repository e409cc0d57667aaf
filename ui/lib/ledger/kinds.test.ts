import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { KINDS, RECORDABLE_KIND_INFOS, isEntryKind, isRecordableKind } from './kinds';

describe('entry kinds', () => {
	it('lists the recordable kinds in the fixed menu order', () => {
		expect(RECORDABLE_KIND_INFOS.map((k) => k.kind)).toEqual([
			'deposit',
			'purchase',
			'sale',
			'payout',
			'collection'
		]);
	});

	it.each([
		['deposit', true, true],
		['invoice', true, false],
		['direct-purchase', false, false],
		['toString', false, false],
		[undefined, false, false]
	])('%o: entry kind %o, recordable %o', (value, entry, recordable) => {
		expect(isEntryKind(value)).toBe(entry);
		expect(isRecordableKind(value)).toBe(recordable);
	});

	it('tints each kind with a colour the theme defines', () => {
		const css = readFileSync(new URL('../../app.css', import.meta.url), 'utf8');
		for (const info of Object.values(KINDS)) {
			const token = info.tintClass.replace(/^text-/, '');
			expect(css, info.kind).toContain(`--color-${token}:`);
			expect(info.tintColor).toBe(`var(--${token})`);
			expect(typeof info.icon, info.kind).toBe('function');
		}
	});
});
