// Named date ranges that pages offer; each page offers a subset, in this order.

import { addDays, seasonOf, todayIso, type IsoDate } from '$lib/format';

export const PRESETS = [
	{ value: 'today', label: 'Bugün' },
	{ value: 'week', label: 'Bu hafta' },
	{ value: 'month', label: 'Bu ay' },
	{ value: 'season', label: 'Bu sezon' },
	{ value: 'last-season', label: 'Geçen sezon' },
	{ value: 'all', label: 'Tümü' },
	{ value: 'custom', label: 'Tarih aralığı' }
] as const;

export type PresetValue = (typeof PRESETS)[number]['value'];

export interface DayRange {
	from: IsoDate | null;
	to: IsoDate | null;
}

export function isPreset(value: string | null | undefined): value is PresetValue {
	return PRESETS.some((p) => p.value === value);
}

export function presetLabel(value: PresetValue): string {
	return PRESETS.find((p) => p.value === value)!.label;
}

/** The days a preset names; `custom` takes the user's own days, unknown values none. */
export function presetRange(
	value: string | null | undefined,
	today: IsoDate = todayIso(),
	custom: DayRange = { from: null, to: null }
): DayRange {
	switch (value) {
		case 'today':
			return { from: today, to: today };
		case 'week': {
			// getUTCDay: Sunday 0 … Saturday 6; the week starts on Monday.
			const weekday = new Date(`${today}T00:00:00Z`).getUTCDay();
			return { from: addDays(today, -((weekday + 6) % 7)), to: today };
		}
		case 'month':
			return { from: `${today.slice(0, 7)}-01`, to: today };
		case 'season':
			return { from: seasonOf(today).start, to: today };
		case 'last-season': {
			const previous = seasonOf(addDays(seasonOf(today).start, -1));
			return { from: previous.start, to: previous.end };
		}
		case 'custom':
			return { from: custom.from ?? null, to: custom.to ?? null };
		default:
			return { from: null, to: null };
	}
}
