import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';
import { readSettings } from './config/settings.js';

const settings = readSettings(process.env.LEDGORA_PROFILE ?? 'local');

export default defineConfig({
	plugins: [tailwindcss(), sveltekit()],
	// Build settings reach the UI as import.meta.env.VITE_* values.
	define: Object.fromEntries(
		Object.entries(settings.ui).map(([k, v]) => [`import.meta.env.${k}`, JSON.stringify(v)])
	),
	server: { port: 3001, host: '127.0.0.1', strictPort: true },
	build: { reportCompressedSize: false },
	test: {
		include: ['ui/**/*.test.ts'],
		environment: 'node',
		passWithNoTests: true,
		env: { TZ: process.env.TZ ?? 'UTC' }
	}
});
