import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';
import { readSettings } from './config/settings.js';

const settings = readSettings(process.env.LEDGORA_PROFILE ?? 'local');

// Component tests (`*.svelte.test.ts`, beside their component) run in a DOM;
// everything else under ui/ runs in plain Node.
const componentTests = 'ui/**/*.svelte.test.ts';

export default defineConfig({
	plugins: [tailwindcss(), sveltekit()],
	// Build settings reach the UI as import.meta.env.VITE_* values.
	define: Object.fromEntries(
		Object.entries(settings.ui).map(([k, v]) => [`import.meta.env.${k}`, JSON.stringify(v)])
	),
	server: { port: 3001, host: '127.0.0.1', strictPort: true },
	build: { reportCompressedSize: false },
	test: {
		passWithNoTests: true,
		env: { TZ: process.env.TZ ?? 'UTC' },
		projects: [
			{
				extends: true,
				test: {
					name: 'unit',
					include: ['ui/**/*.test.ts'],
					exclude: [componentTests],
					environment: 'node'
				}
			},
			{
				extends: true,
				// Browser builds of Svelte and bits-ui, DOM cleanup after each test.
				plugins: [svelteTesting()],
				test: {
					name: 'component',
					include: [componentTests],
					environment: 'jsdom',
					setupFiles: ['ui/test-setup.ts']
				}
			}
		]
	}
});
