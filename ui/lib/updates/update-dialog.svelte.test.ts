import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import UpdateDialog from './update-dialog.svelte';
import { INSTALL_ERROR_MESSAGE, UpdateState } from './update-state.svelte';
import type { AvailableUpdate, DownloadEvent, InstallKind } from './updater';

const DESCRIPTION =
	'Şu an 0.2.0 sürümünü kullanıyorsunuz. Güncelleme bir dakikadan kısa sürer; bitince uygulama ' +
	'yeniden açılır. Kaydedilmemiş bir formunuz varsa önce kaydedin.';

function deferred() {
	let resolve!: () => void;
	let reject!: (reason: unknown) => void;
	const promise = new Promise<void>((res, rej) => {
		resolve = res;
		reject = rej;
	});
	return { promise, resolve, reject };
}

async function offer(body = '', installKind: InstallKind = 'user-local') {
	let send: (event: DownloadEvent) => void = () => {};
	const download = deferred();
	const update: AvailableUpdate = {
		currentVersion: '0.2.0',
		version: '0.3.0',
		date: null,
		body,
		installKind,
		downloadAndInstall: (onEvent) => {
			send = onEvent;
			return download.promise;
		},
		close: async () => {}
	};
	const relaunch = vi.fn(() => new Promise<void>(() => {}));
	const updates = new UpdateState({ check: async () => update, relaunch });
	await updates.check();
	render(UpdateDialog, { updates });
	return { updates, download, relaunch, send: (e: DownloadEvent) => send(e) };
}

const button = (name: string) => screen.getByRole('button', { name });

let warn: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
	warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => warn.mockRestore());

describe('update dialog', () => {
	it('offers the version with the texts and both buttons', async () => {
		await offer();
		const dialog = screen.getByRole('alertdialog');
		expect(dialog).toHaveAccessibleName('Ledgora 0.3.0 hazır');
		expect(dialog).toHaveAccessibleDescription(DESCRIPTION);
		expect(button('Sonra')).toBeEnabled();
		expect(button('Şimdi güncelle')).toBeEnabled();
		expect(screen.queryByTestId('update-notes')).toBeNull();
		expect(screen.queryByRole('progressbar')).toBeNull();
	});

	it.each([
		[
			'package-manager',
			'Şu an 0.2.0 sürümünü kullanıyorsunuz. Bu kurulum sistemin paket yöneticisiyle ' +
				'güncellenir; yeni sürümü paket yöneticinizden (ör. Yazılım Güncelleyici veya apt) kurabilirsiniz.'
		],
		[
			'not-installed',
			'Şu an 0.2.0 sürümünü kullanıyorsunuz. Bu kopya bir kurulumdan çalışmıyor; yeni sürümü ' +
				'kurarak alabilirsiniz.'
		]
	] as const)(
		'%s: says where the update comes from, offers no install, "Tamam" puts it off',
		async (kind, description) => {
			const user = userEvent.setup();
			const { updates } = await offer('Yeni rapor', kind);
			const dialog = screen.getByRole('alertdialog');
			expect(dialog).toHaveAccessibleName('Ledgora 0.3.0 hazır');
			expect(dialog).toHaveAccessibleDescription(description);
			expect(screen.getByTestId('update-notes')).toHaveTextContent('Yeni rapor');
			expect(screen.getAllByRole('button').map((b) => b.textContent?.trim())).toEqual(['Tamam']);
			expect(dialog.textContent).not.toMatch(/İnternet/);

			await user.click(button('Tamam'));
			expect(updates.open).toBe(false);
			expect(updates.isDismissed('0.3.0')).toBe(true);
		}
	);

	it('shows the release notes with their line breaks when there are any', async () => {
		await offer('Yeni rapor\nDaha hızlı açılış');
		const notes = screen.getByTestId('update-notes');
		expect(notes.textContent).toBe('Yeni rapor\nDaha hızlı açılış');
		expect(notes).toHaveClass('whitespace-pre-line', 'max-h-[10rem]', 'overflow-y-auto');
	});

	it('while installing: progress with its percent label, both buttons disabled, Escape ignored', async () => {
		const user = userEvent.setup();
		const { updates, send } = await offer();
		await user.click(button('Şimdi güncelle'));
		send({ event: 'Started', data: { contentLength: 200 } });
		send({ event: 'Progress', data: { chunkLength: 50 } });
		await tick();

		expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '25');
		expect(screen.getByText('%25')).toBeInTheDocument();
		expect(button('Sonra')).toBeDisabled();
		const main = button('Güncelleniyor');
		expect(main).toBeDisabled();
		expect(main).toHaveAttribute('aria-busy', 'true');

		await user.keyboard('{Escape}');
		expect(updates.open).toBe(true);
		expect(screen.getByRole('alertdialog')).toBeInTheDocument();
	});

	it('after a failure: the error text, "Tekrar dene", and the dialog stays', async () => {
		const user = userEvent.setup();
		const { download } = await offer();
		await user.click(button('Şimdi güncelle'));
		download.reject('the update server answered HTTP 500');
		await vi.waitFor(() => expect(screen.getByText(INSTALL_ERROR_MESSAGE)).toBeInTheDocument());
		expect(screen.getByText(INSTALL_ERROR_MESSAGE)).toHaveClass('text-destructive');
		expect(button('Tekrar dene')).toBeEnabled();
		expect(button('Sonra')).toBeEnabled();
		expect(screen.queryByRole('progressbar')).toBeNull();
	});

	it('"Sonra" closes it and puts the version off', async () => {
		const user = userEvent.setup();
		const { updates } = await offer();
		await user.click(button('Sonra'));
		expect(updates.open).toBe(false);
		expect(updates.isDismissed('0.3.0')).toBe(true);
		await vi.waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
	});

	it('Escape closes it when nothing is being installed', async () => {
		const user = userEvent.setup();
		const { updates } = await offer();
		await user.keyboard('{Escape}');
		expect(updates.open).toBe(false);
		expect(updates.isDismissed('0.3.0')).toBe(false);
	});
});
