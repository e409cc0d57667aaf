// What the printouts share: papers, page cutting, the head and foot, printing.
export { default as PrintHead } from './print-head.svelte';
export { default as PrintFoot } from './print-foot.svelte';
export {
	PAPERS,
	LAYOUT_PER_PAPER_MM,
	pageHeightMm,
	pageWidthMm,
	paperNumber,
	rollLengthMm,
	type Paper,
	type PaperId
} from './paper';
export { cutPages, type PageCut, type PageRoom } from './pages';
export { printDocument, LAYOUT_MEASURE } from './print-document';
export { printedOrganization } from './organization';
