// node bench/ui/trace-main.ts DATA: signs in once against the served data
// folder and prints two start-up traces (inside scripts/test-env).
import { serveStack } from './stack.ts';
import { signInOnce } from './session.ts';
import { traceStart } from './trace.ts';

const stack = await serveStack(process.argv[2]);
try {
	await signInOnce();
	for (let i = 0; i < 2; i++) console.log(`\nstart ${i + 1}\n${await traceStart()}`);
} finally {
	await stack.stop();
}
