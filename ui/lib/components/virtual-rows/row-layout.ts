// jsdom lays nothing out, so windowed tables would never learn where they are.
// Component tests give every table row a fixed height and put the list
// `listTop` pixels below the top of the viewport, less what was scrolled.
import { tick } from 'svelte';
import { vi } from 'vitest';

export const FAKE_ROW_HEIGHT = 40;

export interface FakeRowLayout {
	/** Scrolls the page to `y` and waits until the rows drawn follow. */
	scrollTo(y: number): Promise<void>;
	listTop: number;
}

export function fakeRowLayout(listTop = 300): FakeRowLayout {
	const layout = { listTop, scrolled: 0 };
	vi.spyOn(HTMLTableRowElement.prototype, 'getBoundingClientRect').mockImplementation(function (
		this: HTMLTableRowElement
	) {
		const spacer = this.dataset.slot === 'virtual-spacer';
		const top = layout.listTop - layout.scrolled;
		const height = spacer ? parseFloat(this.style.height) || 0 : FAKE_ROW_HEIGHT;
		return { top, bottom: top + height, height, left: 0, right: 800, width: 800 } as DOMRect;
	});
	return {
		listTop,
		async scrollTo(y: number) {
			layout.scrolled = y;
			document.dispatchEvent(new Event('scroll'));
			await new Promise((done) => requestAnimationFrame(() => done(null)));
			await tick();
			await tick();
		}
	};
}

/** Heights of the spacer rows standing in for rows not drawn. */
export function spacerHeights(): number[] {
	return [...document.querySelectorAll<HTMLElement>('[data-slot="virtual-spacer"]')].map((s) =>
		parseFloat(s.style.height)
	);
}
