import { describe, expect, it } from 'vitest';
import { grossKg, readingText, scaleErrorText, type ScaleReading } from './reading';

const reading = (weight: string, net = false): ScaleReading => ({
	weight,
	stable: true,
	net,
	at: 0
});

describe('gross weight a field takes', () => {
	it.each([
		['1250.5', false, 1250.5],
		['0001234.50', false, 1234.5],
		['12', false, 12],
		// grams and tonnes arrive as kg with more decimals: kept to the hundredth, half up
		['0.125', false, 0.13],
		['1.2345', false, 1.23],
		['99999.995', false, 100000],
		['0.005', false, 0.01],
		['0.004', false, null],
		['0.0', false, null],
		['-12.50', false, null],
		['500.0', true, null],
		['OL', false, null]
	])('%s (net: %s) gives %s', (weight, net, kg) => {
		expect(grossKg(reading(weight, net))).toBe(kg);
	});
});

describe('reading as shown', () => {
	it.each([
		['1250.5', '1.250,5 kg'],
		['0001234.50', '1.234,50 kg'],
		['-12.50', '−12,50 kg'],
		['0.0', '0,0 kg'],
		['1234567', '1.234.567 kg']
	])('%s reads %s', (weight, text) => {
		expect(readingText(reading(weight))).toBe(text);
	});
});

describe('scale errors in Turkish', () => {
	it.each([
		['/dev/ttyUSB0: No such file or directory', 'Kantar cihazı bulunamadı: /dev/ttyUSB0.'],
		['/dev/ttyUSB0: Permission denied', '/dev/ttyUSB0 cihazını okuma izniniz yok.'],
		['the device is gone (unplugged or closed)', 'Kantar bağlantısı koptu'],
		['not a serial device path: /etc/passwd', 'bir seri port değil'],
		['/dev/ttyUSB0: cannot set the line: Invalid argument', 'Kantara bağlanılamadı: /dev/ttyUSB0:']
	])('%s', (message, turkish) => {
		expect(scaleErrorText(message, '/dev/ttyUSB0')).toContain(turkish);
	});
});
