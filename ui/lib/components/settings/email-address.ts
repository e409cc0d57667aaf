// The shape an e-mail address must have before it is sent to the service:
// something@something.something, no blanks and exactly one at sign.
const ADDRESS = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;

export function isEmailAddress(text: string): boolean {
	return ADDRESS.test(text);
}
