// The test's web browser, registered in the test HOME as the handler for
// http(s) URLs. Opened with the authorize URL, it does what the plan file
// says, like a user on that page: sign in, cancel, or leave the page open.
// Every visit is appended to the visit log for the test to read.
import { appendFileSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { browserDir, type BrowserPlan, type BrowserVisit } from './session-browser-plan.ts';

async function visit(url: string, plan: BrowserPlan): Promise<BrowserVisit> {
	const page = await fetch(url);
	if (page.status !== 200) return { url, error: `authorize page answered ${page.status}` };
	if (plan.action === 'hold') return { url };

	const query = new URL(url).searchParams;
	const form = new URLSearchParams({
		port: query.get('port') ?? '',
		state: query.get('state') ?? '',
		code_challenge: query.get('code_challenge') ?? '',
		email: plan.action === 'sign-in' ? plan.email : '',
		password: plan.action === 'sign-in' ? plan.password : '',
		action: plan.action === 'sign-in' ? 'sign_in' : 'cancel'
	});
	const posted = await fetch(new URL('/desktop/authorize', url), {
		method: 'POST',
		body: form,
		redirect: 'manual'
	});
	const callback = posted.headers.get('location');
	if (posted.status !== 302 && posted.status !== 303) {
		return { url, error: `sign-in answered ${posted.status}` };
	}
	if (!callback) return { url, error: 'no redirect to the callback' };
	const answer = await fetch(callback);
	return { url, callback, callbackStatus: answer.status };
}

const url = process.argv[2] ?? '';
const dir = browserDir();
let result: BrowserVisit;
try {
	const plan = JSON.parse(readFileSync(join(dir, 'plan.json'), 'utf8')) as BrowserPlan;
	result = await visit(url, plan);
} catch (error) {
	result = { url, error: String(error) };
}
appendFileSync(join(dir, 'visits.jsonl'), JSON.stringify(result) + '\n');
