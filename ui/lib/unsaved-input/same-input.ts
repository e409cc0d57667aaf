// Whether a form still holds what it was opened with. Values are compared as
// data; a picked record (anything with a string `id`) counts by its id, so a
// fresher copy of the same customer is no change.

function key(value: unknown): string {
	return JSON.stringify(value ?? null, (name, v: unknown) => {
		if (name === '' || v === null || typeof v !== 'object' || Array.isArray(v)) return v;
		const id = (v as { id?: unknown }).id;
		return typeof id === 'string' ? { id } : v;
	});
}

export function sameInput(a: unknown, b: unknown): boolean {
	return key(a) === key(b);
}

/** A snapshot of `value` to compare later input with (immune to later edits of `value`). */
export function inputSnapshot<T>(value: T): T {
	return JSON.parse(key(value)) as T;
}
