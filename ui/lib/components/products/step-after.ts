// A line that holds each value until the next point (d3's "step after"),
// written out so the chart needs no curve library of its own.

interface PathContext {
	moveTo(x: number, y: number): void;
	lineTo(x: number, y: number): void;
	closePath(): void;
}

class StepAfter {
	#context: PathContext;
	#line = NaN;
	#point = 0;
	#x = NaN;
	#y = NaN;

	constructor(context: PathContext) {
		this.#context = context;
	}
	areaStart() {
		this.#line = 0;
	}
	areaEnd() {
		this.#line = NaN;
	}
	lineStart() {
		this.#x = this.#y = NaN;
		this.#point = 0;
	}
	lineEnd() {
		if (this.#line || (this.#line !== 0 && this.#point === 1)) this.#context.closePath();
		if (this.#line >= 0) this.#line = 1 - this.#line;
	}
	point(x: number, y: number) {
		switch (this.#point) {
			case 0:
				this.#point = 1;
				if (this.#line) this.#context.lineTo(x, y);
				else this.#context.moveTo(x, y);
				break;
			case 1:
				this.#point = 2;
			// falls through
			default:
				this.#context.lineTo(x, this.#y);
				this.#context.lineTo(x, y);
		}
		this.#x = x;
		this.#y = y;
	}
}

/** Curve factory in the shape the chart's line takes. */
export const curveStepAfter = (context: PathContext) => new StepAfter(context);
