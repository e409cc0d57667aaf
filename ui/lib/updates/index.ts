export { default as UpdateDialog } from './update-dialog.svelte';
export {
	CHECK_INTERVAL_MS,
	INSTALL_ERROR_MESSAGE,
	UpdateState,
	type UpdatePort
} from './update-state.svelte';
export { checkForUpdate, type AvailableUpdate, type DownloadEvent } from './updater';
