import { describe, expect, it } from 'vitest';
import type { Product } from '$lib/api';
import { defaultProduct } from '$lib/products';
import { isApplePlatform, isMacUserAgent } from './platform';

const product = (id: string, baseYieldRate?: number | null): Product => ({
	id,
	name: id,
	baseYieldRate,
	version: 1
});

describe('defaultProduct', () => {
	it.each([
		['the first with a base yield', [product('a'), product('b', 50), product('c', 52)], 'b'],
		['the first when none has one', [product('a', null), product('b')], 'a'],
		['a base yield of 0 counts', [product('a'), product('b', 0)], 'b'],
		['none from none', [], null]
	])('%s', (_, products, id) => {
		expect(defaultProduct(products)?.id ?? null).toBe(id);
	});
});

describe('platform', () => {
	it.each([
		['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15', true],
		['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', false]
	])('%s draws drag strips: %s', (ua, mac) => {
		expect(isMacUserAgent(ua)).toBe(mac);
	});

	it.each([
		['MacIntel', true],
		['iPhone', true],
		['iPad', true],
		['Linux x86_64', false],
		['Win32', false]
	])('%s is Apple: %s', (platform, apple) => {
		expect(isApplePlatform(platform)).toBe(apple);
	});
});
