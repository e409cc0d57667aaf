import { render, screen } from '@testing-library/svelte';
import { createRawSnippet, tick } from 'svelte';
import { describe, expect, it } from 'vitest';
import PageHeader from './page-header.svelte';

const html = (markup: string) => createRawSnippet(() => ({ render: () => markup }));

describe('page header', () => {
	it('names the window after the page and follows a new title', async () => {
		const { rerender } = render(PageHeader, { title: 'İşlemler' });
		await tick();
		expect(document.title).toBe('İşlemler · Ledgora');
		expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('İşlemler');

		await rerender({ title: 'Müşteriler' });
		expect(document.title).toBe('Müşteriler · Ledgora');
	});

	it('shows the description as one line under the title', () => {
		render(PageHeader, {
			title: 'İşlemler',
			description: 'Tüm müşterilerin fındık ve para hareketleri, en yeni üstte.'
		});
		const description = screen.getByText(
			'Tüm müşterilerin fındık ve para hareketleri, en yeni üstte.'
		);
		expect(description).toHaveClass('text-muted-foreground');
	});

	it.each([
		{ backLabel: undefined, shown: 'Geri' },
		{ backLabel: 'Müşteriler', shown: 'Müşteriler' }
	])('offers a back link labelled "$shown" above the title', ({ backLabel, shown }) => {
		render(PageHeader, { title: 'Ayşe Yılmaz', back: '/customers', backLabel });
		const link = screen.getByRole('link', { name: shown });
		expect(link).toHaveAttribute('href', '/customers');
		expect(link.querySelector('svg')).not.toBeNull();
		const heading = screen.getByRole('heading', { level: 1 });
		expect(link.compareDocumentPosition(heading) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
	});

	it('has no back link without a path', () => {
		render(PageHeader, { title: 'İşlemler', backLabel: 'Geri' });
		expect(screen.queryByRole('link')).toBeNull();
	});

	it('places leading content before the title and renders meta and actions', () => {
		const { container } = render(PageHeader, {
			title: 'Ayşe Yılmaz',
			leading: html('<span data-testid="avatar">AY</span>'),
			meta: html('<span>Şahıs (müstahsil)</span>'),
			actions: html("<button>Excel'e aktar</button>")
		});
		const heading = screen.getByRole('heading', { level: 1 });
		const avatar = screen.getByTestId('avatar');
		expect(avatar.compareDocumentPosition(heading) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
		expect(container.querySelector('[data-slot="page-header-meta"]')).toHaveTextContent(
			'Şahıs (müstahsil)'
		);
		expect(
			container.querySelector('[data-slot="page-header-actions"]')!.querySelector('button')
		).toHaveTextContent("Excel'e aktar");
	});
});
