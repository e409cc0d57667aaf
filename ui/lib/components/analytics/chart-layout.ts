// jsdom lays nothing out and animates nothing: charts would measure 0 × 0, and
// it has neither ResizeObserver nor Element.animate. Component tests give every
// HTML element a fixed size and finish every animation at once.
import { afterEach, beforeEach } from 'vitest';

const SIZES = ['clientWidth', 'clientHeight'] as const;

function finishedAnimation(duration: number) {
	const animation = {
		currentTime: duration,
		playState: 'finished',
		effect: null as unknown,
		onfinish: null as (() => void) | null,
		cancel() {}
	};
	setTimeout(() => animation.onfinish?.(), 0);
	return animation;
}

export function useChartLayout(width = 640, height = 240): void {
	beforeEach(() => {
		globalThis.ResizeObserver ??= class {
			observe() {}
			unobserve() {}
			disconnect() {}
		};
		Element.prototype.animate ??= function (_, options) {
			const duration = typeof options === 'number' ? options : Number(options?.duration ?? 0);
			return finishedAnimation(duration) as unknown as Animation;
		};
		// Shadows the zero sizes jsdom's Element gives; removed again afterwards.
		for (const key of SIZES) {
			Object.defineProperty(HTMLElement.prototype, key, {
				configurable: true,
				get: () => (key === 'clientWidth' ? width : height)
			});
		}
	});
	afterEach(() => {
		for (const key of SIZES)
			delete (HTMLElement.prototype as unknown as Record<string, unknown>)[key];
	});
}
