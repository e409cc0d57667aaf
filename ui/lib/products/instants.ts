import { TIME_ZONE, type IsoDate } from '$lib/format';

const FALLBACK_OFFSET = '+03:00';

// Older engines refuse the "longOffset" style; the caller then falls back.
function offsetFormat(): Intl.DateTimeFormat | null {
	try {
		return new Intl.DateTimeFormat('en-US', { timeZone: TIME_ZONE, timeZoneName: 'longOffset' });
	} catch {
		return null;
	}
}
const format = offsetFormat();

/** Istanbul's UTC offset ("+03:00") in force at the instant, or null when unknown. */
export function istanbulOffset(at: Date): string | null {
	if (!format || Number.isNaN(at.getTime())) return null;
	const name = format.formatToParts(at).find((p) => p.type === 'timeZoneName')?.value;
	if (name === 'GMT') return '+00:00';
	const m = /^GMT([+-]\d{2}):?(\d{2})?$/.exec(name ?? '');
	return m ? `${m[1]}:${m[2] ?? '00'}` : null;
}

/**
 * The start of a day in Istanbul as a UTC ISO instant, the moment a backdated
 * price takes effect: 2024-10-01 → "2024-09-30T21:00:00.000Z". The offset is the
 * one in force at noon UTC of that day.
 */
export function istanbulMidnight(day: IsoDate): string {
	const offset = istanbulOffset(new Date(`${day}T12:00:00Z`)) ?? FALLBACK_OFFSET;
	return new Date(`${day}T00:00:00${offset}`).toISOString();
}
