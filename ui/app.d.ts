// Types of the app as a whole: build settings and SvelteKit's app namespace.
/// <reference types="vite/client" />

declare global {
	interface ImportMetaEnv {
		/** Build settings from config/<profile>.env, injected by vite.config.ts. */
		readonly LEDGORA_APP_VERSION: string;
		readonly LEDGORA_PRODUCT_NAME: string;
		readonly LEDGORA_API_BASE_URL: string;
		readonly LEDGORA_WEB_APP_URL: string;
		readonly LEDGORA_CLERK_PUBLISHABLE_KEY: string;
	}

	namespace App {
		interface Error {
			message: string;
		}
	}
}

export {};
