// The UI section of `make bench`, run inside scripts/test-env against the
// served large organization: signs in once (the session is then stored),
// saves the static copy of home with its data for the start-up runs, and
// measures the screens (scenarios.ts).
import { runScenarios, type Figure, type FixtureIds, type Scenario } from './scenarios.ts';
import { signInOnce, startAtHome, stopApp } from './session.ts';
import { saveStaticCopy } from './static-copy.ts';

export async function uiSection(
	ids: FixtureIds,
	staticHome: string,
	runs: number,
	only?: readonly Scenario[]
): Promise<Figure[]> {
	await signInOnce();
	const app = await startAtHome();
	try {
		await saveStaticCopy(app.browser, staticHome);
		return await runScenarios(app, ids, runs, only);
	} finally {
		await stopApp(app);
	}
}
