// @vitest-environment jsdom
// Runs the shell's real bridge script over a fake script message handler (the
// boundary WebKit provides), then drives ui/lib/native through it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Channel, DRAG_REGION_ATTRIBUTE, emit, invoke, listen, openUrl, Resource } from './index';

interface Sent {
	token: string;
	cmd: string;
	args: Record<string, unknown>;
}
type Handler = (args: Record<string, unknown>) => unknown;

const TOKEN = 'f00dfeed';
const sent: Sent[] = [];
let handlers: Record<string, Handler> = {};

// What native code does: answer by command name, or refuse like the bridge.
function fakePostMessage(text: string): Promise<unknown> {
	const message = JSON.parse(text) as Sent;
	sent.push(message);
	const handler = handlers[message.cmd];
	if (!handler) return Promise.reject(new Error(`command ${message.cmd} not found`));
	try {
		return Promise.resolve(handler(message.args));
	} catch (error) {
		return Promise.reject(error);
	}
}

function fire(callback: number, payload: unknown): void {
	(window as unknown as { __LEDGORA__: { _fire(id: number, p: unknown): void } }).__LEDGORA__._fire(
		callback,
		payload
	);
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeAll(() => {
	const template = readFileSync(join(process.cwd(), 'src/lib/bridge_script.js'), 'utf8');
	const source = template
		.replaceAll('@SCHEME@', location.protocol.replace(':', ''))
		.replaceAll('@HOST@', location.host)
		.replaceAll('@HANDLER@', 'ledgora')
		.replaceAll('@TOKEN@', TOKEN)
		.replaceAll('@DRAG_ATTRIBUTE@', DRAG_REGION_ATTRIBUTE);
	Object.assign(window, {
		webkit: { messageHandlers: { ledgora: { postMessage: fakePostMessage } } }
	});
	new Function(source)();
});

beforeEach(() => {
	sent.length = 0;
	handlers = {};
	document.body.innerHTML = '';
});

describe('invoke', () => {
	it('sends the command with its arguments and the token, and resolves with the result', async () => {
		handlers.app_version = () => '0.2.0';
		await expect(invoke('app_version', { a: [1, 2] })).resolves.toBe('0.2.0');
		expect(sent).toEqual([{ token: TOKEN, cmd: 'app_version', args: { a: [1, 2] } }]);
	});

	it.each([
		['an Error', () => Promise.reject(new Error('secret_set is not available yet'))],
		['a string', () => Promise.reject('secret_set is not available yet')]
	])('rejects with the error text when native code rejects with %s', async (_, reply) => {
		handlers.secret_set = reply;
		await expect(invoke('secret_set', { key: 'k', value: 'v' })).rejects.toBe(
			'secret_set is not available yet'
		);
	});

	it('rejects without sending when the arguments cannot be serialised', async () => {
		const cyclic: Record<string, unknown> = {};
		cyclic.self = cyclic;
		await expect(invoke('app_version', cyclic)).rejects.toMatch(/circular|cyclic/i);
		expect(sent).toHaveLength(0);
	});

	it('passes opener URLs through unchanged for native code to check', async () => {
		handlers.opener_open_url = () =>
			Promise.reject('url not allowed by the opener scope: file:///etc/passwd');
		await expect(openUrl('file:///etc/passwd')).rejects.toMatch(/not allowed/);
		expect(sent[0].args).toEqual({ url: 'file:///etc/passwd' });
	});
});

describe('events', () => {
	it('delivers each emission to the listener until it unlistens', async () => {
		let nextId = 7;
		handlers.event_listen = () => nextId++;
		handlers.event_unlisten = () => null;
		const seen: unknown[] = [];
		const unlisten = await listen<string>('auth-callback', (e) => seen.push(e.payload));
		const { handler } = sent[0].args as { handler: number };
		expect(sent[0].args).toMatchObject({ event: 'auth-callback', target: 'any' });

		fire(handler, { event: 'auth-callback', id: 7, payload: 'code=1&state=s' });
		await unlisten();
		fire(handler, { event: 'auth-callback', id: 7, payload: 'late' });
		await unlisten();

		expect(seen).toEqual(['code=1&state=s']);
		expect(sent.filter((m) => m.cmd === 'event_unlisten').map((m) => m.args)).toEqual([
			{ event: 'auth-callback', eventId: 7 }
		]);
	});

	it('rejects and keeps no callback when native code refuses the subscription', async () => {
		handlers.event_listen = () => Promise.reject('invalid args for command event_listen: bad');
		await expect(listen('bad name', () => {})).rejects.toMatch(/invalid args/);
	});

	it('emits with a null payload when none is given', async () => {
		handlers.event_emit = () => null;
		await emit('app:ping');
		expect(sent[0].args).toEqual({ event: 'app:ping', payload: null });
	});
});

describe('Channel', () => {
	it('serialises as a channel argument and hands messages on in order, none after the close', async () => {
		handlers.download = () => null;
		const got: number[] = [];
		let closed = 0;
		const channel = new Channel<number>(
			(m) => got.push(m),
			() => closed++
		);
		await invoke('download', { onEvent: channel });
		expect(sent[0].args).toEqual({ onEvent: { __channel__: channel.id } });

		fire(channel.id, { index: 1, message: 20 });
		fire(channel.id, { index: 3, end: true });
		fire(channel.id, { index: 0, message: 10 });
		expect(got).toEqual([10, 20]);
		expect(channel.closed).toBe(false);
		fire(channel.id, { index: 2, message: 30 });
		fire(channel.id, { index: 4, message: 40 });
		fire(channel.id, { index: 1, message: 20 });

		expect(got).toEqual([10, 20, 30]);
		expect(channel.closed).toBe(true);
		expect(closed).toBe(1);
	});
});

describe('Resource', () => {
	it('asks native code once to free the object', async () => {
		handlers.resources_close = () => null;
		const resource = new Resource(5);
		await resource.close();
		await resource.close();
		expect(sent.map((m) => [m.cmd, m.args])).toEqual([['resources_close', { rid: 5 }]]);
	});
});

describe('drag regions', () => {
	function press(target: Element, init: MouseEventInit): void {
		target.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, cancelable: true, ...init }));
	}

	it.each([
		['a primary press on the strip', '#strip', { button: 0, detail: 1 }, 'window_start_dragging'],
		['a double press on the strip', '#strip', { button: 0, detail: 2 }, 'window_toggle_maximize'],
		['a secondary press on the strip', '#strip', { button: 2, detail: 1 }, undefined],
		['a press on text inside the strip', '#strip span', { button: 0, detail: 1 }, undefined],
		['a press on a button inside the strip', '#strip button', { button: 0, detail: 1 }, undefined],
		[
			'a press on a marked button',
			'#marked-button',
			{ button: 0, detail: 1 },
			'window_start_dragging'
		],
		['a press outside any strip', '#plain', { button: 0, detail: 1 }, undefined]
	])('%s', async (_, selector, init, expected) => {
		handlers.window_start_dragging = () => null;
		handlers.window_toggle_maximize = () => null;
		document.body.innerHTML = `
			<div id="strip" ${DRAG_REGION_ATTRIBUTE}=""><span>Ledgora</span><button>x</button></div>
			<button id="marked-button" ${DRAG_REGION_ATTRIBUTE}="">y</button>
			<div id="plain"></div>`;
		press(document.querySelector(selector)!, init);
		await flush();
		expect(sent.map((m) => m.cmd)).toEqual(expected ? [expected] : []);
	});
});
