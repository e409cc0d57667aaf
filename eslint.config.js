// Lint rules: the recommended sets of ESLint, typescript-eslint and
// eslint-plugin-svelte, for the UI, the end-to-end tests, the benches and scripts.
import js from '@eslint/js';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import ts from 'typescript-eslint';
import svelteConfig from './svelte.config.js';

export default ts.config(
	{
		ignores: [
			'build/',
			'out/',
			'.svelte-kit/',
			'.tools/',
			'node_modules/',
			'src/lib/bridge_script.js'
		]
	},
	js.configs.recommended,
	...ts.configs.recommended,
	...svelte.configs.recommended,
	{
		languageOptions: { globals: { ...globals.browser, ...globals.node } },
		rules: {
			// The app is served from the root without a base path: resolve() would change nothing.
			'svelte/no-navigation-without-resolve': 'off',
			// Fakes keep the parameters of what they stand in for, named with a leading underscore.
			'@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }]
		}
	},
	{
		files: ['**/*.svelte', '**/*.svelte.ts', '**/*.svelte.js'],
		languageOptions: {
			parserOptions: {
				extraFileExtensions: ['.svelte'],
				parser: ts.parser,
				svelteConfig
			}
		}
	}
);
