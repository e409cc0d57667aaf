import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// The UI's sources live in ui/ (lib, routes, static) beside the shell's src/.
		files: {
			src: 'ui',
			assets: 'ui/static',
			lib: 'ui/lib',
			routes: 'ui/routes',
			appTemplate: 'ui/app.html'
		},
		// Single-page app: every unknown path answers the start page, which the shell
		// also does for reloads on deep routes.
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: false }),
		alias: { $ui: 'ui' }
	}
};

export default config;
