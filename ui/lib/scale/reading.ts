// The scale as the shell reports it, and what the UI makes of a reading: the
// gross weight a field may take, its text, and the shell's errors in Turkish.

/** This computer's scale: its serial device and how the line is set. */
export interface ScaleSettings {
	device: string;
	baud: number;
	dataBits: 7 | 8;
	parity: 'none' | 'even' | 'odd';
	stopBits: 1 | 2;
}

/** One weight from the indicator; `weight` is a signed decimal in kg as it showed it. */
export interface ScaleReading {
	weight: string;
	stable: boolean;
	net: boolean;
	at: number;
}

/** What the shell sends on a scale's channel. */
export type ScaleMessage =
	| { event: 'Reading'; data: ScaleReading }
	| { event: 'Silent' }
	| { event: 'Ended'; data: { message: string } };

export const BAUD_RATES = [1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200] as const;

export const DEFAULT_SETTINGS: ScaleSettings = {
	device: '',
	baud: 9600,
	dataBits: 8,
	parity: 'none',
	stopBits: 1
};

export const NOT_STABLE = 'Kantar sabit değil.';
export const NO_GROSS = 'Kantarda geçerli bir brüt ağırlık yok.';
export const NOT_CONNECTED = 'Kantar bağlı değil.';

const DECIMAL = /^(-?)(\d+)(?:\.(\d+))?$/;

/**
 * The weight a gross-weight field may take from a reading, rounded to the
 * hundredth of a kg the ledger keeps (on the decimal text, so nothing drifts);
 * null for a net, negative or zero weight.
 */
export function grossKg(reading: ScaleReading): number | null {
	const m = DECIMAL.exec(reading.weight.trim());
	if (!m || reading.net || m[1] === '-') return null;
	const whole = BigInt(m[2]);
	const decimals = (m[3] ?? '').padEnd(3, '0');
	let cents = whole * 100n + BigInt(decimals.slice(0, 2));
	if (decimals[2] >= '5') cents += 1n;
	if (cents === 0n) return null;
	return Number(cents) / 100;
}

/** The reading the Turkish way with the indicator's own decimals: "1.250,5 kg". */
export function readingText(reading: ScaleReading): string {
	const m = DECIMAL.exec(reading.weight.trim());
	if (!m) return reading.weight;
	const grouped = m[2].replace(/^0+(?=\d)/, '').replace(/\B(?=(\d{3})+(?!\d))/g, '.');
	return `${m[1] ? '−' : ''}${grouped}${m[3] ? `,${m[3]}` : ''} kg`;
}

/** The shell's one-line error about a scale, as the user reads it. */
export function scaleErrorText(message: string, device: string): string {
	const text = message.toLowerCase();
	if (text.includes('no such file') || text.includes('no such device'))
		return `Kantar cihazı bulunamadı: ${device}. Kablonun takılı olduğunu ve yolun doğru olduğunu denetleyin.`;
	if (text.includes('permission denied') || text.includes('operation not permitted'))
		return `${device} cihazını okuma izniniz yok. Kullanıcınızı "dialout" grubuna ekleyip oturumu yeniden açın.`;
	if (text.includes('device is gone') || text.includes('device is closed'))
		return 'Kantar bağlantısı koptu (kablo çıkarılmış olabilir). Taktıktan sonra "Bağlantıyı dene" ile yeniden bağlanın.';
	if (text.includes('not a serial device path') || text.includes('not a terminal device'))
		return `${device || 'Bu yol'} bir seri port değil. /dev/ttyUSB0 gibi bir yol seçin.`;
	if (text.includes('already open')) return `${device} başka bir okuma için zaten açık.`;
	if (text.includes('baud') || text.includes('bits') || text.includes('parity'))
		return `Hat ayarı kabul edilmedi: ${message}`;
	return `Kantara bağlanılamadı: ${message}`;
}
