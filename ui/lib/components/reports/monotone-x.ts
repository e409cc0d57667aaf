// A curve through every point that never overshoots between two of them
// (d3's "monotone X", after Steffen 1990), written out so the charts need no
// curve library of their own.

interface PathContext {
	moveTo(x: number, y: number): void;
	lineTo(x: number, y: number): void;
	bezierCurveTo(x1: number, y1: number, x2: number, y2: number, x: number, y: number): void;
	closePath(): void;
}

const sign = (x: number) => (x < 0 ? -1 : 1);

class MonotoneX {
	#context: PathContext;
	#line = NaN;
	#point = 0;
	#x0 = NaN;
	#x1 = NaN;
	#y0 = NaN;
	#y1 = NaN;
	#t0 = NaN;

	constructor(context: PathContext) {
		this.#context = context;
	}

	// The tangent at the middle point of three.
	#slope3(x2: number, y2: number): number {
		const h0 = this.#x1 - this.#x0;
		const h1 = x2 - this.#x1;
		const s0 = (this.#y1 - this.#y0) / (h0 || (h1 < 0 ? -0 : 0));
		const s1 = (y2 - this.#y1) / (h1 || (h0 < 0 ? -0 : 0));
		const p = (s0 * h1 + s1 * h0) / (h0 + h1);
		return (sign(s0) + sign(s1)) * Math.min(Math.abs(s0), Math.abs(s1), 0.5 * Math.abs(p)) || 0;
	}

	// The tangent at an end, from the one next to it.
	#slope2(t: number): number {
		const h = this.#x1 - this.#x0;
		return h ? ((3 * (this.#y1 - this.#y0)) / h - t) / 2 : t;
	}

	#segment(t0: number, t1: number) {
		const dx = (this.#x1 - this.#x0) / 3;
		this.#context.bezierCurveTo(
			this.#x0 + dx,
			this.#y0 + dx * t0,
			this.#x1 - dx,
			this.#y1 - dx * t1,
			this.#x1,
			this.#y1
		);
	}

	areaStart() {
		this.#line = 0;
	}
	areaEnd() {
		this.#line = NaN;
	}
	lineStart() {
		this.#x0 = this.#x1 = this.#y0 = this.#y1 = this.#t0 = NaN;
		this.#point = 0;
	}
	lineEnd() {
		if (this.#point === 2) this.#context.lineTo(this.#x1, this.#y1);
		else if (this.#point === 3) this.#segment(this.#t0, this.#slope2(this.#t0));
		if (this.#line || (this.#line !== 0 && this.#point === 1)) this.#context.closePath();
		this.#line = 1 - this.#line;
	}
	point(x: number, y: number) {
		let t1 = NaN;
		if (x === this.#x1 && y === this.#y1) return;
		switch (this.#point) {
			case 0:
				this.#point = 1;
				if (this.#line) this.#context.lineTo(x, y);
				else this.#context.moveTo(x, y);
				break;
			case 1:
				this.#point = 2;
				break;
			case 2:
				this.#point = 3;
				t1 = this.#slope3(x, y);
				this.#segment(this.#slope2(t1), t1);
				break;
			default:
				t1 = this.#slope3(x, y);
				this.#segment(this.#t0, t1);
		}
		this.#x0 = this.#x1;
		this.#x1 = x;
		this.#y0 = this.#y1;
		this.#y1 = y;
		this.#t0 = t1;
	}
}

/** Curve factory in the shape the charts' areas and lines take. */
export const curveMonotoneX = (context: PathContext) => new MonotoneX(context);
