import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import DayPicker from './day-picker.svelte';

// 15 December 2026, 22:30 UTC is already the 16th in Istanbul.
const NOW = new Date('2026-12-15T22:30:00Z');

function setup(value: string | null | undefined, allowFuture = false) {
	const bound = $state({ value });
	const props = {
		get value() {
			return bound.value;
		},
		set value(v: string | null | undefined) {
			bound.value = v;
		},
		allowFuture
	};
	render(DayPicker, { props });
	return { bound, user: userEvent.setup() };
}

// The floating wrapper stays hidden in jsdom, which never lays it out.
const popover = () => document.querySelector<HTMLElement>('[data-slot="popover-content"]');

function button(container: HTMLElement, text: string): HTMLElement {
	const match = [...container.querySelectorAll('button')].find(
		(b) => b.textContent!.trim() === text
	);
	if (!match) throw new Error(`no button ${text}`);
	return match;
}

function dayCell(day: number): HTMLElement {
	const cells = [...document.querySelectorAll<HTMLElement>('[data-bits-day]')];
	const match = cells.find(
		(el) => el.textContent!.trim() === String(day) && !el.hasAttribute('data-outside-month')
	);
	if (!match) throw new Error(`no day ${day}`);
	return match;
}

describe('day picker', () => {
	beforeEach(() => vi.useFakeTimers({ now: NOW, toFake: ['Date'] }));
	afterEach(() => vi.useRealTimers());

	it.each([
		{ value: '2026-12-16', text: 'Bugün · 16 Aralık 2026' },
		{ value: '2026-12-15', text: 'Dün · 15 Aralık 2026' },
		{ value: '2026-11-03', text: '3 Kasım 2026' },
		{ value: null, text: 'Tarih seçin' }
	])('labels $value as "$text"', ({ value, text }) => {
		setup(value);
		expect(screen.getByRole('button')).toHaveTextContent(text);
	});

	it('starts at today in Istanbul when no day is given', () => {
		const { bound } = setup(undefined);
		expect(screen.getByRole('button')).toHaveTextContent('Bugün · 16 Aralık 2026');
		expect(bound.value).toBe('2026-12-16');
	});

	it('sets yesterday with its shortcut and closes', async () => {
		const { bound, user } = setup('2026-11-03');
		await user.click(screen.getByRole('button'));
		const dialog = popover()!;
		const yesterday = button(dialog, 'Dün');
		expect(button(dialog, 'Bugün').className).toContain('bg-secondary');
		await user.click(yesterday);
		expect(bound.value).toBe('2026-12-15');
		await waitFor(() => expect(popover()).toBeNull());
	});

	it('offers no day after today and picks an earlier one', async () => {
		const { bound, user } = setup('2026-12-16');
		await user.click(screen.getByRole('button'));
		expect(button(popover()!, 'Bugün').className).toContain('bg-primary');
		expect(dayCell(17)).toHaveAttribute('data-disabled');
		await user.click(dayCell(17));
		expect(bound.value).toBe('2026-12-16');
		await user.click(dayCell(9));
		expect(bound.value).toBe('2026-12-09');
		await waitFor(() => expect(popover()).toBeNull());
	});

	it('offers future days when allowed', async () => {
		const { bound, user } = setup('2026-12-16', true);
		await user.click(screen.getByRole('button'));
		expect(dayCell(24)).not.toHaveAttribute('data-disabled');
		await user.click(dayCell(24));
		expect(bound.value).toBe('2026-12-24');
	});
});
