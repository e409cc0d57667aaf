import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { flushSync } from 'svelte';
import { afterEach, describe, expect, it } from 'vitest';
import { exportJobs } from '$lib/export/jobs.svelte';
import ExportProgress from './export-progress.svelte';

describe('export progress', () => {
	afterEach(() => {
		for (const job of [...exportJobs.list]) exportJobs.finish(job);
	});

	it('shows nothing while no export runs', () => {
		render(ExportProgress);
		expect(screen.queryByRole('progressbar')).toBeNull();
	});

	it('shows the rows written of each running export, until it finishes', () => {
		render(ExportProgress);
		const job = exportJobs.start('islemler-2026-12-16.xlsx', 10000, new AbortController());
		flushSync();
		const bar = screen.getByRole('progressbar', { name: 'islemler-2026-12-16.xlsx satırları' });
		expect(bar).toHaveAttribute('aria-valuemin', '0');
		expect(bar).toHaveAttribute('aria-valuemax', '10000');
		expect(bar).toHaveAttribute('aria-valuenow', '0');

		job.written = 2500;
		flushSync();
		expect(bar).toHaveAttribute('aria-valuenow', '2500');
		expect(bar).toHaveAttribute('aria-valuetext', '2.500 / 10.000 satır yazıldı');
		expect(screen.getByText('2.500 / 10.000 satır yazıldı')).toBeInTheDocument();

		// Every row in: the file is being packed and saved.
		job.written = 10000;
		flushSync();
		expect(screen.getByText('Dosya kaydediliyor…')).toBeInTheDocument();

		exportJobs.finish(job);
		flushSync();
		expect(screen.queryByRole('progressbar')).toBeNull();
	});

	it('cancels the export whose "İptal" is pressed, and only that one', async () => {
		render(ExportProgress);
		const first = new AbortController();
		const second = new AbortController();
		exportJobs.start('a.xlsx', 10, first);
		exportJobs.start('b.xlsx', 10, second);
		flushSync();
		const cards = screen.getAllByTestId('export-progress');
		expect(cards).toHaveLength(2);

		await userEvent.click(within(cards[1]).getByRole('button', { name: 'İptal' }));
		expect(second.signal.aborted).toBe(true);
		expect(first.signal.aborted).toBe(false);
	});
});
