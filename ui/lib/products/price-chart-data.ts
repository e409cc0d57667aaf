// What the price chart plots: the market price as a step line, the day's
// average purchase price as dots, and the bounds of both axes.

import type { PriceHistory } from '$lib/api';
import type { IsoDate } from '$lib/format';

export interface ChartPoint {
	date: Date;
	value: number;
}

export interface PriceChartData {
	start: Date;
	end: Date;
	market: ChartPoint[];
	purchase: ChartPoint[];
	/** [lowest, highest] of the value axis. */
	valueDomain: [number, number];
	/** Spans shorter than two days label their ticks with the time of day. */
	shortSpan: boolean;
}

const DAY_MS = 86_400_000;
const utcMidnight = (day: IsoDate) => Date.parse(`${day.slice(0, 10)}T00:00:00Z`);

/** Lowest and highest of the value axis: a margin around the values, never below 0. */
export function valueDomain(values: readonly number[]): [number, number] {
	if (values.length === 0) return [0, 1];
	const min = Math.min(...values);
	const max = Math.max(...values);
	const pad = Math.max((max - min) * 0.25, max * 0.02);
	return [Math.max(0, Math.floor(min - pad)), Math.ceil(max + pad)];
}

export function priceChartData(
	history: PriceHistory,
	range: { from: IsoDate; to: IsoDate },
	now: Date = new Date()
): PriceChartData {
	const purchase = history.purchasePrices.map((p) => ({
		date: new Date(utcMidnight(p.date)),
		value: p.averageUnitPrice
	}));
	const changes = history.marketPrices.map((p) => ({
		date: new Date(p.effectiveAt),
		value: p.unitPrice
	}));
	const instants = [...changes, ...purchase].map((p) => p.date.getTime());

	const lastOfRange = utcMidnight(range.to) + DAY_MS - 1;
	const end = Math.max(...instants, Math.min(lastOfRange, now.getTime()));
	const hasStart = history.priceAtStart !== null && history.priceAtStart !== undefined;
	const start = hasStart ? utcMidnight(range.from) : Math.min(end, ...instants);

	const market: ChartPoint[] = [];
	if (hasStart) market.push({ date: new Date(start), value: history.priceAtStart! });
	market.push(...changes);
	if (market.length > 0) {
		market.push({ date: new Date(end), value: market[market.length - 1].value });
	}

	return {
		start: new Date(start),
		end: new Date(end),
		market,
		purchase,
		valueDomain: valueDomain([...market, ...purchase].map((p) => p.value)),
		shortSpan: end - start < 2 * DAY_MS
	};
}

/** Whether the history has anything to draw. */
export function hasPriceHistory(history: PriceHistory): boolean {
	return (
		history.marketPrices.length > 0 ||
		history.purchasePrices.length > 0 ||
		(history.priceAtStart !== null && history.priceAtStart !== undefined)
	);
}

const hourMinute = new Intl.DateTimeFormat('tr-TR', {
	hour: '2-digit',
	minute: '2-digit',
	hourCycle: 'h23',
	timeZone: 'Europe/Istanbul'
});
const dayMonth = new Intl.DateTimeFormat('tr-TR', {
	day: 'numeric',
	month: 'short',
	timeZone: 'Europe/Istanbul'
});
const longDay = new Intl.DateTimeFormat('tr-TR', {
	day: 'numeric',
	month: 'long',
	year: 'numeric',
	timeZone: 'Europe/Istanbul'
});
const dateTime = new Intl.DateTimeFormat('tr-TR', {
	day: '2-digit',
	month: '2-digit',
	year: 'numeric',
	hour: '2-digit',
	minute: '2-digit',
	hourCycle: 'h23',
	timeZone: 'Europe/Istanbul'
});

/** A time-axis tick: "14:30" on short spans, else "5 Eki". */
export function timeTick(date: Date, shortSpan: boolean): string {
	return (shortSpan ? hourMinute : dayMonth).format(date);
}

/** About 6 ticks on short spans, 8 on longer ones. */
export const tickCount = (shortSpan: boolean) => (shortSpan ? 6 : 8);

/** The tooltip's heading: date and time on short spans, else "5 Ekim 2024". */
export function tooltipHeading(date: Date, shortSpan: boolean): string {
	return (shortSpan ? dateTime : longDay).format(date);
}

/** A value-axis tick: "40 ₺". */
export const valueTick = (value: number) => `${value} ₺`;

/** Each series' value at an instant: the market price in force then, a purchase average of that very instant. */
export function valuesAt(
	data: PriceChartData,
	at: Date
): { market: number | null; purchase: number | null } {
	const t = at.getTime();
	let market: number | null = null;
	for (const p of data.market) if (p.date.getTime() <= t) market = p.value;
	const purchase = data.purchase.find((p) => p.date.getTime() === t)?.value ?? null;
	return { market, purchase };
}
