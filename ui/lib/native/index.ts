// The UI's only way to native code: commands, events, channels, resource
// handles and the platform services the permission set grants.
export { BRIDGE_UNAVAILABLE, isNative } from './bridge';
export { errorText, invoke, type InvokeArgs } from './invoke';
export { emit, listen, type NativeEvent, type UnlistenFn } from './event';
export { Channel } from './channel';
export { Resource } from './resource';
export {
	appVersion,
	DRAG_REGION_ATTRIBUTE,
	openUrl,
	relaunch,
	startDragging,
	toggleMaximize
} from './platform';
