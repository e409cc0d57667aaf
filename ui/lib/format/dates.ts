import { LOCALE, MISSING, TIME_ZONE } from './locale';

/** A calendar day as text, `YYYY-MM-DD`; only the first ten characters count. */
export type IsoDate = string;

export interface Season {
	/** 1 August of the first year. */
	start: IsoDate;
	/** 31 July of the next year. */
	end: IsoDate;
	/** "2024/25". */
	label: string;
}

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const MS_PER_DAY = 86_400_000;

/**
 * Midnight UTC of a calendar day, or null when the text is not a real day
 * (wrong shape, month 13, 30 February...). Calendar days are days, not
 * instants, so they are placed and formatted in UTC.
 */
function utcDay(text: string | null | undefined): Date | null {
	if (!text) return null;
	const m = DAY.exec(text.slice(0, 10));
	if (!m) return null;
	const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
	const date = new Date(Date.UTC(y, mo - 1, d));
	// Date.UTC treats years 0-99 as 1900-1999 and rolls 30 February over.
	date.setUTCFullYear(y);
	if (date.getUTCMonth() !== mo - 1 || date.getUTCDate() !== d) return null;
	return date;
}

function isoOf(date: Date): IsoDate {
	const y = String(date.getUTCFullYear()).padStart(4, '0');
	const m = String(date.getUTCMonth() + 1).padStart(2, '0');
	const d = String(date.getUTCDate()).padStart(2, '0');
	return `${y}-${m}-${d}`;
}

function instant(value: string | Date | null | undefined): Date | null {
	if (value === null || value === undefined || value === '') return null;
	const date = value instanceof Date ? value : new Date(value);
	return Number.isNaN(date.getTime()) ? null : date;
}

const inUtc = (options: Intl.DateTimeFormatOptions) =>
	new Intl.DateTimeFormat(LOCALE, { ...options, timeZone: 'UTC' });
const inIstanbul = (options: Intl.DateTimeFormatOptions) =>
	new Intl.DateTimeFormat(LOCALE, { ...options, timeZone: TIME_ZONE });

const shortDate = inUtc({ day: '2-digit', month: '2-digit', year: 'numeric' });
const longDate = inUtc({ day: 'numeric', month: 'long', year: 'numeric' });
const dayMonth = inUtc({ day: 'numeric', month: 'short' });
const monthYear = inUtc({ month: 'short', year: 'numeric' });
const dateTime = inIstanbul({
	day: '2-digit',
	month: '2-digit',
	year: 'numeric',
	hour: '2-digit',
	minute: '2-digit',
	hourCycle: 'h23'
});
const partsDate = inIstanbul({ weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
const partsTime = inIstanbul({ hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
const isoParts = inIstanbul({ year: 'numeric', month: '2-digit', day: '2-digit' });

/** "05.01.2025". */
export function formatDate(value: string | null | undefined, fallback = MISSING): string {
	const d = utcDay(value);
	return d ? shortDate.format(d) : fallback;
}

/** "5 Ocak 2025". */
export function formatLongDate(value: string | null | undefined, fallback = MISSING): string {
	const d = utcDay(value);
	return d ? longDate.format(d) : fallback;
}

/** "5 Oca"; text that is not a day comes back unchanged. */
export function formatDayMonth(value: string): string {
	const d = utcDay(value);
	return d ? dayMonth.format(d) : value;
}

/** "Oca 2025"; text that is not a day comes back unchanged. */
export function formatMonthYear(value: string): string {
	const d = utcDay(value);
	return d ? monthYear.format(d) : value;
}

/** An instant in Istanbul time: "05.01.2025 13:30". */
export function formatDateTime(
	value: string | Date | null | undefined,
	fallback = MISSING
): string {
	const d = instant(value);
	return d ? dateTime.format(d) : fallback;
}

/** An instant split for two-line display, in Istanbul time: "5 Ocak 2025 Pazar" and "13:30". */
export function formatDateParts(value: string | Date): { date: string; time: string } {
	const d = instant(value);
	if (!d) return { date: MISSING, time: MISSING };
	return { date: partsDate.format(d), time: partsTime.format(d) };
}

/** Today's calendar day in Istanbul, whatever the machine's zone. */
export function todayIso(now: Date = new Date()): IsoDate {
	const parts = Object.fromEntries(isoParts.formatToParts(now).map((p) => [p.type, p.value]));
	return `${parts.year}-${parts.month}-${parts.day}`;
}

/** The day `n` days later (earlier when negative); text that is not a day comes back unchanged. */
export function addDays(value: string, n: number): string {
	const d = utcDay(value);
	return d ? isoOf(new Date(d.getTime() + n * MS_PER_DAY)) : value;
}

/**
 * The trading season (1 August – 31 July) containing a day.
 * Throws RangeError for text that is not a day: callers pass days they made themselves.
 */
export function seasonOf(value: IsoDate): Season {
	const d = utcDay(value);
	if (!d) throw new RangeError(`not a calendar day: ${value}`);
	const first = d.getUTCMonth() + 1 >= 8 ? d.getUTCFullYear() : d.getUTCFullYear() - 1;
	const pad = (y: number) => String(y).padStart(4, '0');
	return {
		start: `${pad(first)}-08-01`,
		end: `${pad(first + 1)}-07-31`,
		label: `${first}/${String((first + 1) % 100).padStart(2, '0')}`
	};
}
