import { describe, expect, it } from 'vitest';
import { newEntryKeyLabel, newEntryKind } from './new-entry-keys';

const key = (code: string, mods: Partial<KeyboardEvent> = {}) => ({
	code,
	altKey: true,
	ctrlKey: false,
	metaKey: false,
	shiftKey: false,
	...mods
});

describe('new-entry shortcuts', () => {
	it.each([
		['Digit1', 'deposit'],
		['Digit2', 'purchase'],
		['Digit3', 'sale'],
		['Digit4', 'payout'],
		['Digit5', 'collection']
	])('Alt+%s opens %s', (code, kind) => {
		expect(newEntryKind(key(code))).toBe(kind);
	});

	it.each([
		['no Alt', key('Digit1', { altKey: false })],
		['Ctrl as well', key('Digit1', { ctrlKey: true })],
		['Shift as well', key('Digit1', { shiftKey: true })],
		['a digit past the kinds', key('Digit6')],
		['the keypad', key('Numpad1')],
		['a letter (the menu bar)', key('KeyD')]
	])('ignores %s', (_, event) => {
		expect(newEntryKind(event)).toBeNull();
	});

	it('labels the keys as the platform writes them', () => {
		expect(newEntryKeyLabel('payout')).toBe('Alt+4');
		expect(newEntryKeyLabel('deposit', true)).toBe('⌥1');
	});
});
