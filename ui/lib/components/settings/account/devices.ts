// How a session of the user is described in the device list.
import { formatDateTime } from '$lib/format';

export interface DeviceActivity {
	deviceType?: string | null;
	browserName?: string | null;
	browserVersion?: string | null;
	isMobile?: boolean | null;
	city?: string | null;
	country?: string | null;
	ipAddress?: string | null;
}

export interface DeviceSession {
	id: string;
	status: string;
	lastActiveAt: Date | string | null;
	latestActivity?: DeviceActivity | null;
}

const known = (text: string | null | undefined): string => (text ?? '').trim();

/** "Macintosh · Chrome 120", either part only when known, else "Bilinmeyen cihaz". */
export function deviceTitle(activity: DeviceActivity | null | undefined): string {
	const browser = known(activity?.browserName);
	const major = known(activity?.browserVersion).split('.')[0];
	const parts = [known(activity?.deviceType), browser && major ? `${browser} ${major}` : browser];
	return parts.filter((p) => p !== '').join(' · ') || 'Bilinmeyen cihaz';
}

/** "İstanbul, Türkiye" from the known parts, else the IP address. */
export function devicePlace(activity: DeviceActivity | null | undefined): string {
	const place = [known(activity?.city), known(activity?.country)].filter((p) => p !== '');
	return place.length > 0 ? place.join(', ') : known(activity?.ipAddress);
}

/** The line under the title: place, then the last activity in Istanbul time. */
export function deviceDetail(session: DeviceSession): string {
	const place = devicePlace(session.latestActivity);
	const last = `son etkinlik ${formatDateTime(session.lastActiveAt)}`;
	return place ? `${place} · ${last}` : last;
}

/** Only the active sessions are listed. */
export function activeSessions<S extends { status: string }>(sessions: readonly S[]): S[] {
	return sessions.filter((s) => s.status === 'active');
}
