import { loadReportBlocks, reportSelection } from '$lib/components/reports';
import type { PageLoad } from './$types';

// The page renders at once; each block waits for its own read.
export const load = (async ({ url, parent, depends }) => {
	await parent();
	depends('app:ledger');
	const selection = reportSelection(url.searchParams);
	return { selection, ...loadReportBlocks(selection) };
}) satisfies PageLoad;
